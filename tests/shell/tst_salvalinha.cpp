// Saving a movement line through the main window while another workstation moves
// the same balance: the save waits for it; when the other does not let go in time,
// the user sees the warning window's lock-conflict text, the line stays as typed
// and unsaved, and Save writes it once the other workstation is done.
#include "support/TestDatabase.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmClassePrincipal.h"
#include "shell/TfrmErroSistema.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::db;
using namespace platform::data;
using platform::widgets::RecordingMessages;

class TestSalvaLinha : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    std::unique_ptr<TfrmMenuPrincipal> w;
    QTemporaryDir programa, servidor;
    SessaoUsuario sessao;
    QString aviso;
    UpdateSql upd{"insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
                  " QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE) values (:ID_ARMAZENA_PRO, :ID_ARMAZENA, :ID_PRODUTO,"
                  " :ID_APRES_PRODUTO, :ID_LOCAL_ARMAZENA, :QT_ARMAZENA_PRO, :VL_FATOR_MOV, :NO_LOTE, :ID_PADRAO_QUALIDADE)",
                  "", "delete from MOV_ARMAZENA_PRO where ID_ARMAZENA_PRO = :OLD_ID_ARMAZENA_PRO",
                  "select * from MOV_ARMAZENA_PRO where ID_ARMAZENA_PRO = :ID_ARMAZENA_PRO"};

    void outra(const QString& sql)
    {
        auto db = fx->attachAgain();
        Transaction t(*db);
        Query::exec(t, sql);
        t.commit();
    }
    qint64 valor(const QString& sql)
    {
        auto db = fx->attachAgain();
        Transaction t(*db);
        Query q(t, sql);
        q.open();
        return q.next() && !q.value(0).isNull() ? q.value(0).toDecimal().rescaled(0).units() : -1;
    }
    static QString linha(int id, const char* lote, int qt)
    {
        return QStringLiteral("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO,"
                              " ID_LOCAL_ARMAZENA, QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE)"
                              " values (%1, 1, 1, 1, 1, %2, 1, '%3', -9)")
            .arg(id)
            .arg(qt)
            .arg(QLatin1String(lote));
    }

private slots:
    void initTestCase()
    {
        // The warning window mails its report: to a port where nothing listens.
        DefineExecutavel(programa.filePath("orvalenArmazenagem"));
        platform::IniFile ini(programa.filePath("orvalenArmazenagem.ini"));
        ini.writeString("Suporte", "servidor", "127.0.0.1");
        ini.writeString("Suporte", "portaSmtp", "9");
        ini.writeString("Suporte", "portaPop3", "9");
        sessao.localarquivoiniteste = servidor.filePath("Conexao.ini");
        DefineSessao(&sessao);

        fx = std::make_unique<TestDatabase>();
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (1, 'P1', 'Parafuso')");
        outra("insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (1, 'UN', 'Unidade')");
        outra("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (1, 'Compra', 'E')");
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
              " values (1, 'L1', 'Local 1', 1, 1)");
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
              " values (1, 'NF', 100, 1, '01.12.2026', 1)");

        w = std::make_unique<TfrmMenuPrincipal>();
        w->IBVeltra.setDatabaseName(fx->path());
        w->IBVeltra.open();
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) {
            f.show();
            aviso = f.mmErro->toPlainText();
            f.bttFechar->click();
        };
    }
    void cleanupTestCase()
    {
        TfrmClassePrincipal::mostraAviso = nullptr;
        w.reset();
        fx.reset();
        DefineSessao(nullptr);
        DefineExecutavel(QString());
    }

    // The transactions that save lines wait for a held row instead of failing at once.
    void theMainWindowsTransactionsWait()
    {
        QCOMPARE(w->IBTransaction.lockTimeout(), EsperaBloqueio);
        QCOMPARE(w->IBT_Gen.lockTimeout(), EsperaBloqueio);
        QVERIFY(EsperaBloqueio > 0);
    }

    void aHeldBalanceIsALockConflictAndTheLineStaysUnsaved_data()
    {
        QTest::addColumn<bool>("keyExists"); // the balance row exists (the other updates it) or is new (the other inserts it)
        QTest::newRow("balance being moved") << true;
        QTest::newRow("balance being created") << false;
    }
    void aHeldBalanceIsALockConflictAndTheLineStaysUnsaved()
    {
        QFETCH(bool, keyExists);
        const char* lote = keyExists ? "EXISTE" : "NOVO";
        if (keyExists)
            outra(linha(100, lote, 10));
        // Short waits keep the test short; what is tested is what happens when they run out.
        w->IBTransaction.rollback();
        w->IBTransaction.setLockTimeout(1);

        DataSet ds(w->IBTransaction, "select * from MOV_ARMAZENA_PRO where ID_ARMAZENA = 1");
        ds.setUpdateObject(&upd);
        ds.setCachedUpdates(true);
        ds.open();
        DataSource src(&ds);
        w->dsAtual = &src;

        auto estacao = fx->attachAgain();
        Transaction outraEstacao(*estacao);
        Query::exec(outraEstacao, linha(200 + int(keyExists), lote, 3)); // not committed: the balance row is held

        RecordingMessages msgs;
        aviso.clear();
        ds.insert();
        for (const auto& [campo, v] : std::vector<std::pair<const char*, Value>>{
                 {"ID_ARMAZENA", 1}, {"ID_PRODUTO", 1}, {"ID_APRES_PRODUTO", 1}, {"ID_LOCAL_ARMAZENA", 1},
                 {"QT_ARMAZENA_PRO", 5}, {"VL_FATOR_MOV", 1}, {"NO_LOTE", QString::fromLatin1(lote)}, {"ID_PADRAO_QUALIDADE", -9}})
            ds.fieldByName(QString::fromLatin1(campo)).setValue(v);
        w->Executa([&] { w->bttSalvarClick(); });

        QCOMPARE(aviso, QString("Não foi possível salvar suas alterações porque outra pessoa já está editando este mesmo registro."));
        // The line is there as typed, back in insert for Save to try again, and not in the database.
        QCOMPARE(ds.state(), platform::data::DataSetState::Insert);
        QVERIFY(!ds.updatesPending());
        QCOMPARE(ds.fieldByName("QT_ARMAZENA_PRO").asDecimal().rescaled(0).units(), 5);
        QCOMPARE(ds.fieldByName("NO_LOTE").asString(), QString::fromLatin1(lote));
        const std::int64_t chave = ds.fieldByName("ID_ARMAZENA_PRO").asInteger();
        QCOMPARE(valor(QStringLiteral("select count(*) from MOV_ARMAZENA_PRO where ID_ARMAZENA_PRO = %1").arg(chave)), 0);

        // The other workstation is done; Save writes the line.
        outraEstacao.commit();
        aviso.clear();
        w->Executa([&] { w->bttSalvarClick(); });
        QVERIFY2(aviso.isEmpty(), qPrintable(aviso));
        QVERIFY(!ds.updatesPending());
        QCOMPARE(ds.state(), platform::data::DataSetState::Browse);
        // The key is taken again at this save: the highest plus one now.
        const std::int64_t gravada = ds.fieldByName("ID_ARMAZENA_PRO").asInteger();
        QVERIFY(gravada >= chave);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOV_ARMAZENA_PRO where ID_ARMAZENA_PRO = %1").arg(gravada)), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOV_ARMAZENA_PRO where QT_ARMAZENA_PRO = 5 and NO_LOTE = '%1'").arg(lote)), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MOV_EST_ARMAZENA where NO_LOTE = '%1'").arg(lote)), 1);
        QCOMPARE(valor(QStringLiteral("select QT_EST_ARMAZENA from MOV_EST_ARMAZENA where NO_LOTE = '%1'").arg(lote)), keyExists ? 18 : 8);

        w->dsAtual = nullptr;
        w->IBTransaction.commit();
        w->IBTransaction.setLockTimeout(EsperaBloqueio);
    }
};

QTEST_MAIN(TestSalvaLinha)
#include "tst_salvalinha.moc"
