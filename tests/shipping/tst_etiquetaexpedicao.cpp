// Shipping labels on a real database: the dialog, the tracking codes, the
// volume rows and the order's transport data written as one unit, the range
// limits, and the label jobs at the port and in the preview.
#include "support/JanelaDeTeste.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "db/SchemaInstaller.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/System.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "printing/Etiquetas.h"
#include "printing/RenderizaEtiqueta.h"
#include "printing/TfrmVisualizaEtiqueta.h"
#include "printing/Transporte.h"
#include "shell/TfrmErroSistema.h"
#include "shipping/EtiquetaExpedicao.h"
#include "shipping/TfrmContagemConferenciaPedido.h"
#include "shipping/TfrmParEtiquetaExpedicao.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <mutex>
#include <thread>

using platform::widgets::RecordingMessages;
using printing::TfrmVisualizaEtiqueta;
namespace Messages = platform::widgets::Messages;

namespace {

// Texts the dialog's warnings are compared against, word for word; faixa also checks that each one
// is shown with the warning icon.
const QString InformeQtde = "Informe a Qtde de Volume.";
const QString InformeModalidade = "Informe a Modalidade de Transporte.";
const QString SemCodigo = "Não existe mais Código de Rastreamento Disponível.";
const QString Restam = "Restam apenas 50 Códigos de Rastreamento.";
// The fixed time that DefineRelogio installs for the whole run, so each stored print date is the
// same known day and volumes() can compare it as text.
const QDateTime Relogio(QDate(2026, 3, 14), QTime(10, 5, 0));

// The customer's delivery address line: 130 characters, so the label cuts it at 63 and 126.
const QString Logradouro = QString::fromUtf8("Rua Desembargador Eliseu Guilherme de Araújo Ramalhete Jr.");

// The jobs of a port's contents, one per label.
QList<QByteArray> separa(const QByteArray& recebido)
{
    // The label jobs are split on the 0x02 byte that starts each one, and that byte is put back on
    // each piece. For "\x02A\x02B" the result is "\x02A" and "\x02B". The empty piece before the
    // first 0x02 is dropped, so empty port contents give an empty list, which the tests count as
    // zero labels.
    QList<QByteArray> r;
    for (const QByteArray& parte : recebido.split('\x02'))
        if (!parte.isEmpty())
            r << '\x02' + parte;
    return r;
}

// The data of a label job's record by its header.
QString registro(const QByteArray& trabalho, const QString& cabecalho)
{
    // Lines are split on '\n' and a trailing '\r' is cut off, so jobs with either line ending
    // match. The headers given here are 15 characters long, so mid(15) returns exactly what
    // follows the header.
    for (const QByteArray& linha : trabalho.split('\n')) {
        const QString l = QString::fromLatin1(linha).chopped(linha.endsWith('\r') ? 1 : 0);
        if (l.startsWith(cabecalho))
            return l.mid(15);
    }
    // This marker differs from the empty text returned when the header is present with nothing
    // after it. dadosMantidos relies on that difference to tell an empty field apart from a
    // missing record.
    return "<none>";
}

} // namespace

// Drives the shipping-label dialog and the labelling code against the fixture's database. Each
// test starts from the rows that init() writes, and cleanup() fails any test that left an error
// window behind.
class TestEtiquetaExpedicao : public QObject, public JanelaDeTeste {
    Q_OBJECT

    QStringList avisos; // the errors the warning window showed
    QString porta;      // a file standing in for the printer port

    // SQL helpers on the fixture: run a statement, or read one value as an integer, as text, or as
    // a null check. The tests use them to set up rows and to check results outside the dialog's
    // own work.
    void outra(const QString& sql) { fx->execElsewhere(sql); }
    qint64 numero(const QString& sql) { return fx->valueElsewhere(sql).toInteger(); }
    QString texto(const QString& sql) { return fx->valueElsewhere(sql).toString(); }
    bool nulo(const QString& sql) { return fx->valueElsewhere(sql).isNull(); }

    // Writes the port into the "Etiquetas" section of the program's ini file beside the
    // executable. init() points it at the test file; an empty value leaves no port configured,
    // which visualizacao needs.
    void definePorta(const QString& p)
    {
        platform::IniFile(platform::os::programIniPath(CaminhoExecutavel())).writeString("Etiquetas", "porta", p);
    }
    QByteArray recebido() const
    {
        QFile f(porta);
        // An unreadable port file gives a marker instead of empty bytes. That way a missing file
        // cannot pass a check that expects nothing printed.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no port>");
    }
    qint64 proximoNumero(int modalidade)
    {
        return numero(QString("select NO_PROXIMO_NUMERO from TAB_MODALIDADE_TRANSPORTE where ID_MODALIDADE_TRANSPORTE = %1").arg(modalidade));
    }
    // Lists the volume rows of order 100 that have the given ST_CANCELADA flag ("N" or "S"), in
    // key order. Each row becomes one space-joined line: volume, quantity, code, modality, AR
    // flag, NF number (or <null>) and print date. Nulls come out empty; for example, falhaNoMeio's
    // row ends in "   <null> ".
    QStringList volumes(const QString& situacao)
    {
        QStringList r;
        // A fresh attachment and transaction are used, so only committed rows are seen, as another
        // workstation would see them.
        auto db = fx->attachAgain();
        platform::db::Transaction tr(*db);
        platform::db::Query q(tr, "select NO_VOLUME, QT_VOLUME, CD_RASTREAMENTO, ID_MODALIDADE_TRANSPORTE, ST_AR,"
                                  " coalesce(DS_NUMERO_NF, '<null>'), DT_IMPRESSAO from MOV_NF_EXPEDICAO"
                                  " where ID_NF_COMERCIO = 100 and ST_CANCELADA = '" + situacao + "' order by ID_NF_EXPEDICAO");
        q.open();
        while (q.next())
            r << QString("%1 %2 %3 %4 %5 %6 %7")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString(), q.value(5).toString(), q.value(6).toDate().toString("dd/MM/yyyy"));
        return r;
    }
    QString pedido()
    {
        // Gives carrier, number and volume count joined by spaces, with -1 or <null> standing in
        // for nulls. The order as init() writes it reads "3 000123 -1".
        return texto("select coalesce(ID_TRANSPORTADORA, -1) || ' ' || coalesce(DS_NUMERO, '<null>') || ' ' || coalesce(NO_VOLUMES, -1)"
                     " from MOV_NF_COMERCIO where ID_NF_COMERCIO = 100");
    }

    std::unique_ptr<TfrmParEtiquetaExpedicao> abre(int ordem = 100)
    {
        auto f = std::make_unique<TfrmParEtiquetaExpedicao>(w.get());
        // The order must be set before FormShow. FormShow fills the dialog from that order, for
        // example the NF number field with "000123".
        f->iidOperacaoComercial = ordem;
        f->FormShow();
        f->show();
        // Waiting for activation makes the focus checks in dialogo and qtdeInvalida see the focus
        // the dialog sets.
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f.get());
        return f;
    }
    // The user picks a modality by its name.
    static void escolhe(TfrmParEtiquetaExpedicao& f, const QString& nome)
    {
        const int i = f.lkModalidadeTransporte->findText(nome);
        QVERIFY2(i >= 0, qPrintable(nome));
        f.lkModalidadeTransporte->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated. activated only fires on user interaction,
        // so it is emitted by hand here so the dialog reacts as it would to a real pick.
        emit f.lkModalidadeTransporte->activated(i);
    }
    // Types the count and presses "Imprimir", as a command of the main window.
    void imprime(TfrmParEtiquetaExpedicao& f, const QString& qtde)
    {
        f.mskQtdeVolume->setText(qtde);
        w->Executa([&f] { f.btnImprimirEtiquetaClick(); });
    }
    // One labelling of order 100 with the modality preselected.
    void rotula(const QString& qtde, const QString& modalidade = QString())
    {
        // No modality is picked unless one is given. The dialog's preselection from the order's
        // carrier decides it, so with init()'s carrier 3 that is SEDEX.
        auto f = abre();
        if (!modalidade.isEmpty())
            escolhe(*f, modalidade);
        imprime(*f, qtde);
    }

private slots:
    void initTestCase()
    {
        montaJanela(QSize(1000, 700));
        // Each error window is shown, its original error text is recorded, and it is closed at
        // once, so no test blocks on it. cleanup() then requires the list to be empty.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) {
            f.show();
            avisos << f.errooriginal;
            f.close();
        };
        DefineRelogio([] { return Relogio; });
        // The port is a plain file in the test folder. Label jobs written to the port end up in
        // it, and recebido() reads them back.
        porta = dir.filePath("porta-lpt");
        outra("insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'São Paulo ', 'SP')");
        outra("insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (2, 'Poços de Caldas', 'MG')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (1, '1', 'José', '  José da Conceição  ')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_EMPRESA) values (2, '2', 'Orvalen',"
              " 'Orvalen Comércio Ltda', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_TRANSPORT) values (3, '3', 'Correios', 'CORREIOS', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_TRANSPORT) values (4, '4', 'Ágil', 'AGIL', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_TRANSPORT) values (5, '5', 'Outra', 'OUTRA', 'S')");
        // The customer's billing address must not be used; the delivery address is 10.
        outra("insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, NM_LOGRADOURO, DS_NUMERO, NM_BAIRRO, NO_CEP, ID_CIDADE, ST_FATURA)"
              " values (9, 1, 'Rua Errada', '1', 'Centro', '99999-999', 2, 'S')");
        outra("insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, NM_LOGRADOURO, DS_NUMERO, DS_COMPLEMENTO, NM_BAIRRO, NO_CEP, ID_CIDADE,"
              " ST_FATURA) values (10, 1, '" + Logradouro + " ', ' 1.234', 'Bloco Ômega, Conjunto Comercial Sala 150',"
              " 'Vila Olímpica Sul', '04571-010', 1, 'N')");
        // The company's billing address is its second one.
        outra("insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, NM_LOGRADOURO, DS_NUMERO, NM_BAIRRO, NO_CEP, ID_CIDADE, ST_FATURA)"
              " values (20, 2, 'Rua do Depósito', '9', 'Distrito', '11111-111', 1, 'N')");
        outra("insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, NM_LOGRADOURO, DS_NUMERO, NM_BAIRRO, NO_CEP, ID_CIDADE, ST_FATURA)"
              " values (21, 2, 'Rua das Flores', '100', 'Centro', '37701-000', 2, 'S')");
        // A volume the server refuses (while TESTE_RECUSA has a row): the second one.
        outra("create table TESTE_RECUSA (ID integer)");
        outra("create exception E_VOLUME_RECUSADO 'volume recusado'");
        // The trigger fires before each volume insert. While TESTE_RECUSA has a row, volume number
        // 2 raises E_VOLUME_RECUSADO. init() empties TESTE_RECUSA, so only falhaNoMeio, which
        // inserts a row, makes it fire.
        outra("create trigger MOV_NF_EXPEDICAO_TESTE for MOV_NF_EXPEDICAO before insert as begin"
              " if (new.NO_VOLUME = 2 and exists(select 1 from TESTE_RECUSA)) then exception E_VOLUME_RECUSADO; end");
    }
    void init()
    {
        avisos.clear();
        // Each test starts from the same four modalities and order 100, with no volume rows.
        for (const char* tabela : {"TESTE_RECUSA", "MOV_NF_EXPEDICAO", "MOV_NF_COMERCIO", "TAB_MODALIDADE_TRANSPORTE"})
            outra(QString("delete from %1").arg(tabela));
        // Listed by name, not by key.
        outra("insert into TAB_MODALIDADE_TRANSPORTE values (1, 'SEDEX', 'SS', 12345678, 'BR', 12399999, 3)");
        // The columns are key, name, code prefix, next number, suffix, maximum and carrier. PAC's
        // carrier 4 is what tresVolumes later finds on the order. Entrega Própria's null and
        // Balcão's 0 are the no-carrier cases in dadosMantidos.
        outra("insert into TAB_MODALIDADE_TRANSPORTE values (2, 'PAC', 'PA', 123, 'BR', 100000, 4)");
        outra("insert into TAB_MODALIDADE_TRANSPORTE values (3, 'Entrega Própria', 'EP', 1, 'XX', 100000, null)");
        outra("insert into TAB_MODALIDADE_TRANSPORTE values (4, 'Balcão', 'BA', 1, 'XX', 100000, 0)");
        // Order 100 has carrier 3, which is SEDEX's carrier, so SEDEX is preselected. Its number
        // is '000123', its volume count is null and its delivery address is 10. 'pc-778/B' comes
        // back upper-cased in the barcodes of visualizacao.
        outra("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, DS_SERIE_NF, NR_NOTA_FISCAL, ID_SITUACAO_ORCAMENTO, ID_DESTINATARIO_REMETENTE,"
              " ID_END_ENTREGA, ID_EMPRESA, ID_TRANSPORTADORA, DS_NUMERO, NO_VOLUMES, DS_PEDIDO_CLIENTE) values (100, 'PED', 5100, -5,"
              " 1, 10, 2, 3, '000123', null, 'pc-778/B')");
        // Truncating the port file leaves each test with an empty port, so any bytes found there
        // came from that test.
        QFile f(porta);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.close();
        definePorta(porta);
        // A preview during a test fails it, unless the test installs its own handler, as
        // visualizacao does.
        TfrmVisualizaEtiqueta::executa = [](TfrmVisualizaEtiqueta&) { QFAIL("no preview expected"); };
    }
    void cleanup()
    {
        QCOMPARE(avisos, QStringList());
    }
    void cleanupTestCase()
    {
        // The dialog, warning and clock hooks are static. Resetting them keeps this run's handlers
        // from outliving the test case.
        TfrmParEtiquetaExpedicao::executa = nullptr;
        TfrmClassePrincipal::mostraAviso = nullptr;
        DefineRelogio(nullptr);
        desmontaJanela();
    }

    // ------------------------------------------------------------ tracking codes

    void codigoRastreamento_data()
    {
        QTest::addColumn<QString>("prefixo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("sufixo");
        QTest::addColumn<QString>("codigo");
        // Going by the weights in digitos_data, 1*8+2*6+3*4+4*2+5*3+6*5+7*9+8*7 = 204. That leaves
        // remainder 6 modulo 11, and 11-6 gives digit 5. Remainder 1 gives 0 rather than 10, and
        // remainder 0 gives 5 rather than 11.
        QTest::newRow("remainder 6") << "SS" << "12345678" << "BR" << "SS123456785BR";
        QTest::newRow("remainder 1 gives 0") << "SS" << "12345686" << "BR" << "SS123456860BR";
        QTest::newRow("remainder 0 gives 5") << "SS" << "12345689" << "BR" << "SS123456895BR";
        // A short number is padded with zeros on the left to eight digits: "123" becomes
        // "00000123".
        QTest::newRow("short number") << "PA" << "123" << "BR" << "PA00000123" + QString::number(DigitoRastreamento("00000123")) + "BR";
        // Only the last eight digits of a longer number are kept: "1234567890" becomes "34567890".
        QTest::newRow("long number") << "PA" << "1234567890" << "BR" << "PA34567890" + QString::number(DigitoRastreamento("34567890")) + "BR";
        // With nothing given, the number is eight zeros. The weighted sum is then 0, so the digit
        // is 5, and there is no prefix or suffix.
        QTest::newRow("empty number") << "" << "" << "" << "000000005";
    }
    void codigoRastreamento()
    {
        QFETCH(QString, prefixo);
        QFETCH(QString, numero);
        QFETCH(QString, sufixo);
        QFETCH(QString, codigo);
        QCOMPARE(CodigoRastreamento(prefixo, numero, sufixo), codigo);
    }
    void digitos_data()
    {
        // Each expected digit follows from the remainder in the comment above it: remainder 0
        // gives 5, and remainder 2 gives 11-2 = 9.
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("digito");
        // 0*8+0*6+0*4+0*2+0*3+1*5+2*9+3*7 = 44, remainder 0.
        QTest::newRow("00000123") << "00000123" << 5;
        // 3*8+4*6+5*4+6*2+7*3+8*5+9*9+0*7 = 222, remainder 2.
        QTest::newRow("34567890") << "34567890" << 9;
    }
    void digitos()
    {
        QFETCH(QString, numero);
        QFETCH(int, digito);
        QCOMPARE(DigitoRastreamento(numero), digito);
    }

    // ------------------------------------------------------------ the dialog

    void dialogo()
    {
        auto f = abre();
        QCOMPARE(f->windowTitle(), QString("Etiqueta para Expedição"));
        QVERIFY(f->isModal());
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(f->minimumSize(), f->maximumSize());
        QCOMPARE(f->findChild<QLabel*>("lblQtdeVolume")->text(), QString("Qtde de Volume"));
        QCOMPARE(f->findChild<QLabel*>("lblModalidadeTransporte")->text(), QString("Modalidade de Transporte"));
        QCOMPARE(f->findChild<QLabel*>("lblNumNF")->text(), QString("Nº NF"));
        QCOMPARE(f->ckbAR->text(), QString("Com AR"));
        QCOMPARE(f->btnImprimirEtiqueta->text(), QString("Imprimir"));
        QCOMPARE(f->mskQtdeVolume->maxLength(), 3);
        QCOMPARE(f->mskNumNF->maxLength(), 10);
        QVERIFY(f->mskNumNF->isReadOnly());
        QCOMPARE(f->mskNumNF->palette().color(QPalette::Base), QColor(0xc0, 0xc0, 0xc0));
        QCOMPARE(f->mskNumNF->text(), QString("000123"));
        QStringList lista;
        for (int i = 0; i < f->lkModalidadeTransporte->count(); ++i)
            lista << f->lkModalidadeTransporte->itemText(i);
        // The modalities are listed by name, not in the key order of init().
        QCOMPARE(lista, (QStringList{"Balcão", "Entrega Própria", "PAC", "SEDEX"}));
        // SEDEX is preselected because its carrier, 3, is the order's carrier.
        QCOMPARE(f->lkModalidadeTransporte->displayValue(), QString("SEDEX"));
        QCOMPARE(f->focusWidget(), f->mskQtdeVolume);
        // A modality registered meanwhile shows up at the next activation; the choice stays.
        outra("insert into TAB_MODALIDADE_TRANSPORTE values (5, 'Carta', 'CA', 1, 'BR', 10, 5)");
        f->FormActivate();
        // "Carta" sorts in at position 1, right after "Balcão". This shows the refreshed list is
        // sorted again and not just appended to.
        QCOMPARE(f->lkModalidadeTransporte->findText("Carta"), 1);
        QCOMPARE(f->lkModalidadeTransporte->displayValue(), QString("SEDEX"));
    }

    void preselecao_data()
    {
        QTest::addColumn<QString>("transportadora");
        QTest::addColumn<QString>("modalidade");
        // Carrier 4 belongs to PAC, so PAC is picked. Carrier 5 and a null carrier match no
        // modality, so nothing is selected and the key stays null.
        QTest::newRow("carrier of a modality") << "4" << "PAC";
        QTest::newRow("carrier without modality") << "5" << "";
        QTest::newRow("no carrier") << "null" << "";
    }
    void preselecao()
    {
        QFETCH(QString, transportadora);
        QFETCH(QString, modalidade);
        outra("update MOV_NF_COMERCIO set ID_TRANSPORTADORA = " + transportadora + " where ID_NF_COMERCIO = 100");
        auto f = abre();
        QCOMPARE(f->lkModalidadeTransporte->displayValue(), modalidade);
        QCOMPARE(f->lkModalidadeTransporte->keyValue().isNull(), modalidade.isEmpty());
    }

    // The counting screen opens this dialog for the order after a good count.
    void abertoPelaContagem()
    {
        int aberto = 0;
        QString numeroMostrado;
        // The handler stands in for running the dialog modally. It records which order the
        // counting screen passed and what number the dialog showed, then returns at once.
        TfrmParEtiquetaExpedicao::executa = [&](TfrmParEtiquetaExpedicao& f) {
            aberto = f.iidOperacaoComercial;
            numeroMostrado = f.mskNumNF->text();
        };
        QVERIFY(TfrmContagemConferenciaPedido::abreEtiquetaExpedicao);
        TfrmContagemConferenciaPedido::abreEtiquetaExpedicao(100);
        // Cleared right away, so no later test opens the dialog through this handler.
        TfrmParEtiquetaExpedicao::executa = nullptr;
        QCOMPARE(aberto, 100);
        QCOMPARE(numeroMostrado, QString("000123"));
    }

    // ------------------------------------------------------------ labelling

    void tresVolumes()
    {
        auto f = abre();
        escolhe(*f, "PAC");
        f->ckbAR->setChecked(true);
        RecordingMessages msgs;
        imprime(*f, "3");
        // No warning is expected. PAC's range, from 123 up to 100000, is far from running out.
        QCOMPARE(msgs.texts(), QStringList());
        QVERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(QDialog::Accepted));
        const QString c1 = CodigoRastreamento("PA", "123", "BR"), c2 = CodigoRastreamento("PA", "124", "BR"),
                      c3 = CodigoRastreamento("PA", "125", "BR");
        QCOMPARE(volumes("N"), (QStringList{"1 3 " + c1 + " 2 S 000123 14/03/2026", "2 3 " + c2 + " 2 S 000123 14/03/2026",
                                            "3 3 " + c3 + " 2 S 000123 14/03/2026"}));
        // Three codes were drawn from PAC's range, 123, 124 and 125, so its next number moves to
        // 126.
        QCOMPARE(proximoNumero(2), 126);
        // The order takes the carrier of the chosen modality, PAC's 4, and the count of volumes,
        // 3.
        QCOMPARE(pedido(), QString("4 000123 3")); // the modality's carrier
        const QList<QByteArray> jobs = separa(recebido());
        QCOMPARE(jobs.size(), 3);
        const QStringList codigos{c1, c2, c3};
        for (int i = 0; i < 3; ++i) {
            // Each job carries its own volume as "n / total", in the same order as the rows and
            // the codes drawn.
            QCOMPARE(registro(jobs[i], "121200003550210"), QString("%1 / 3").arg(i + 1));
            QCOMPARE(registro(jobs[i], "1E2405002500015"), "B" + codigos[i]);
        }
        // No file by this name may be left in the test folder after printing to the port.
        QVERIFY(!QFile::exists(dir.filePath("etiqueta_expedicao.txt")));

        // Labelling again replaces the three volumes; the numbers go on.
        QFile::resize(porta, 0);
        // No modality is given. The order's carrier is now 4, so PAC is preselected again, and
        // "Com AR" starts unchecked, which is why the new rows have N.
        rotula("2");
        QCOMPARE(volumes("S").size(), 3);
        QCOMPARE(volumes("N"), (QStringList{"1 2 " + CodigoRastreamento("PA", "126", "BR") + " 2 N 000123 14/03/2026",
                                            "2 2 " + CodigoRastreamento("PA", "127", "BR") + " 2 N 000123 14/03/2026"}));
        QCOMPARE(separa(recebido()).size(), 2);
        QCOMPARE(pedido(), QString("4 000123 2"));

        // No volume: the earlier labels are cancelled, nothing is drawn or printed.
        QFile::resize(porta, 0);
        // Zero volumes cancels the two rows from the run before, making 5 cancelled in all. The
        // count becomes 0, and no code is drawn, so the counter stays at 128.
        rotula("0");
        QCOMPARE(volumes("S").size(), 5);
        QCOMPARE(volumes("N"), QStringList());
        QCOMPARE(proximoNumero(2), 128);
        QCOMPARE(pedido(), QString("4 000123 0"));
        QCOMPARE(recebido(), QByteArray());
    }

    void faixa_data()
    {
        // In the row names, Total is the maximum minus the next number: 500-450 gives 50. The rows
        // expect a warning at 50 or fewer. They expect a refusal when Total is negative, when the
        // volumes exceed the Total+1 numbers left, or when there is no maximum; a negative Total
        // is refused even for zero volumes.
        QTest::addColumn<int>("proximo");
        QTest::addColumn<QString>("maximo");
        QTest::addColumn<QString>("qtde");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<int>("criados");
        // With next number and maximum both 500, exactly one number is left. One volume takes it
        // with a warning, and two volumes are refused outright, creating nothing.
        QTest::newRow("Total 0, one volume") << 500 << "500" << "1" << QStringList{Restam} << 1;
        QTest::newRow("Total 0, two volumes") << 500 << "500" << "2" << QStringList{SemCodigo} << 0;
        QTest::newRow("Total -1") << 501 << "500" << "1" << QStringList{SemCodigo} << 0;
        QTest::newRow("Total -1, no volume") << 501 << "500" << "0" << QStringList{SemCodigo} << 0;
        QTest::newRow("Total 50") << 450 << "500" << "3" << QStringList{Restam} << 3;
        QTest::newRow("Total 51") << 449 << "500" << "3" << QStringList() << 3;
        QTest::newRow("no maximum") << 1 << "null" << "1" << QStringList{SemCodigo} << 0;
    }
    void faixa()
    {
        QFETCH(int, proximo);
        QFETCH(QString, maximo);
        QFETCH(QString, qtde);
        QFETCH(QStringList, mensagens);
        QFETCH(int, criados);
        // A valid earlier label, so a refused run can be seen to leave it uncancelled.
        outra("insert into MOV_NF_EXPEDICAO (ID_NF_EXPEDICAO, ID_NF_COMERCIO, CD_RASTREAMENTO, NO_VOLUME, QT_VOLUME, ST_CANCELADA)"
              " values (1, 100, 'SS000000005BR', 1, 1, 'N')");
        outra(QString("update TAB_MODALIDADE_TRANSPORTE set NO_PROXIMO_NUMERO = %1, NO_MAXIMO = %2 where ID_MODALIDADE_TRANSPORTE = 1")
                  .arg(proximo)
                  .arg(maximo));
        auto f = abre();
        RecordingMessages msgs;
        imprime(*f, qtde);
        QCOMPARE(msgs.texts(), mensagens);
        for (const Messages::Message& m : msgs.messages())
            QCOMPARE(m.icon, Messages::Icon::Warning);
        // A refused run keeps the dialog open and leaves everything as it was: the earlier row
        // stays, the counter stays, and the order keeps carrier 3 and a null count. A run that
        // goes ahead replaces the earlier row and moves the counter by the number of volumes.
        const bool recusado = mensagens.contains(SemCodigo);
        QCOMPARE(f->isVisible(), recusado);
        QCOMPARE(volumes("N").size(), recusado ? 1 : criados);
        QCOMPARE(proximoNumero(1), proximo + criados);
        QCOMPARE(pedido(), recusado ? QString("3 000123 -1") : QString("3 000123 %1").arg(criados));
        QCOMPARE(separa(recebido()).size(), criados);
    }

    void qtdeInvalida_data()
    {
        QTest::addColumn<QString>("qtde");
        QTest::addColumn<bool>("comModalidade");
        QTest::addColumn<QString>("mensagem");
        // Blanks, letters, a sign, a decimal comma and a quote are all rejected alike. Only plain
        // digits count as a quantity.
        QTest::newRow("empty") << "  " << true << InformeQtde;
        QTest::newRow("letter") << "2a" << true << InformeQtde;
        QTest::newRow("negative") << "-1" << true << InformeQtde;
        QTest::newRow("decimal") << "1,5" << true << InformeQtde;
        QTest::newRow("quote") << "1'" << true << InformeQtde;
        QTest::newRow("no modality") << "2" << false << InformeModalidade;
    }
    void qtdeInvalida()
    {
        QFETCH(QString, qtde);
        QFETCH(bool, comModalidade);
        QFETCH(QString, mensagem);
        outra("insert into MOV_NF_EXPEDICAO (ID_NF_EXPEDICAO, ID_NF_COMERCIO, CD_RASTREAMENTO, NO_VOLUME, QT_VOLUME, ST_CANCELADA)"
              " values (1, 100, 'SS000000005BR', 1, 1, 'N')");
        auto f = abre();
        // Clearing the key leaves no modality picked, so the modality warning shows and focus goes
        // to the modality list instead of the quantity.
        if (!comModalidade)
            f->lkModalidadeTransporte->setKeyValue(platform::db::Value());
        RecordingMessages msgs;
        imprime(*f, qtde);
        QCOMPARE(msgs.texts(), QStringList{mensagem});
        QVERIFY(f->isVisible());
        QVERIFY(f->btnImprimirEtiqueta->isEnabled());
        // The cast gives both branches of the conditional one pointer type.
        QCOMPARE(f->focusWidget(), comModalidade ? static_cast<QWidget*>(f->mskQtdeVolume) : f->lkModalidadeTransporte);
        QCOMPARE(volumes("N").size(), 1); // the earlier label stays valid
        QCOMPARE(proximoNumero(1), 12345678);
        QCOMPARE(pedido(), QString("3 000123 -1"));
    }

    // A volume the server refuses undoes the whole labelling.
    void falhaNoMeio()
    {
        outra("insert into MOV_NF_EXPEDICAO (ID_NF_EXPEDICAO, ID_NF_COMERCIO, CD_RASTREAMENTO, NO_VOLUME, QT_VOLUME, ST_CANCELADA)"
              " values (1, 100, 'SS000000005BR', 1, 1, 'N')");
        // The inserted row makes the trigger refuse volume 2. By then volume 1 of the new run has
        // been written and the earlier row cancelled, in the same transaction.
        outra("insert into TESTE_RECUSA values (1)");
        auto f = abre();
        escolhe(*f, "PAC");
        RecordingMessages msgs;
        imprime(*f, "3");
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().contains("E_VOLUME_RECUSADO") || avisos.first().contains("volume recusado"), qPrintable(avisos.first()));
        avisos.clear();
        // The earlier row is still the only valid one and nothing is cancelled, so the first
        // volume's insert and the cancellation were both undone.
        QCOMPARE(volumes("N"), QStringList{"1 1 SS000000005BR   <null> "});
        QCOMPARE(volumes("S"), QStringList());
        // PAC's counter is back at 123, so the code drawn for volume 1 was undone with the rest.
        QCOMPARE(proximoNumero(2), 123);
        QCOMPARE(pedido(), QString("3 000123 -1"));
        QCOMPARE(recebido(), QByteArray());
    }

    // A modality without carrier (null or 0) keeps the order's carrier; an empty
    // number stores no number on the volumes and keeps the order's.
    void dadosMantidos_data()
    {
        QTest::addColumn<QString>("modalidade");
        QTest::newRow("carrier null") << "Entrega Própria";
        QTest::newRow("carrier 0") << "Balcão";
    }
    void dadosMantidos()
    {
        QFETCH(QString, modalidade);
        // A null number leaves the number field empty when the dialog opens.
        outra("update MOV_NF_COMERCIO set DS_NUMERO = null where ID_NF_COMERCIO = 100");
        auto f = abre();
        QCOMPARE(f->mskNumNF->text(), QString());
        // Another workstation numbers the order meanwhile.
        outra("update MOV_NF_COMERCIO set DS_NUMERO = '777' where ID_NF_COMERCIO = 100");
        escolhe(*f, modalidade);
        imprime(*f, "1");
        // Carrier 3 is kept because the chosen modality has no carrier. Number 777 from the other
        // workstation is kept because the dialog had no number to write, and the count becomes 1.
        QCOMPARE(pedido(), QString("3 777 1"));
        QCOMPARE(texto("select ST_AR from MOV_NF_EXPEDICAO where ST_CANCELADA = 'N'"), QString("N"));
        QVERIFY(nulo("select DS_NUMERO_NF from MOV_NF_EXPEDICAO where ST_CANCELADA = 'N'"));
        // The label still carries this record, with nothing after its header.
        QCOMPARE(registro(recebido(), "121200003150210"), QString());
    }

    // ------------------------------------------------------------ the label

    void etiquetaByteAByte()
    {
        // SEDEX is preselected, so the single volume gets the first code of its range.
        rotula("1");
        // The fixture holds every byte the port must receive for this label, so any change to the
        // label's layout shows up here.
        QFile esperado(QStringLiteral(ETIQUETAS_FIXTURES "/expedicao_ss123456785br.txt"));
        QVERIFY(esperado.open(QIODevice::ReadOnly));
        QCOMPARE(recebido(), esperado.readAll());
    }

    // Without a port the labels of the run open together in the preview, and can be sent from there.
    void visualizacao()
    {
        definePorta(QString());
        // The skip applies only where a default port exists, since then an empty setting would not
        // lead to the preview.
        if (!printing::PortaSemConfiguracao().isEmpty())
            QSKIP("this platform has a default label port");
        const QString zbarimg = QStandardPaths::findExecutable("zbarimg");
        QList<QByteArray> paginas;
        QStringList lidos, rotulos;
        bool enviado = false;
        auto f = abre();
        escolhe(*f, "SEDEX");
        // The handler runs while the preview is open, before the run has finished.
        TfrmVisualizaEtiqueta::executa = [&](TfrmVisualizaEtiqueta& d) {
            // While the run is out, "Imprimir" cannot start another one.
            QVERIFY(!f->btnImprimirEtiqueta->isEnabled());
            // A second click during the run must do nothing: still two valid volumes, not four.
            f->btnImprimirEtiquetaClick();
            QCOMPARE(volumes("N").size(), 2);
            QCOMPARE(d.paginas(), 2);
            // Sending stays disabled while no port is configured, and is enabled again only after
            // AtualizaPorta reads the port that is now set.
            QVERIFY(!d.btnImprimir->isEnabled());
            for (int i = 0; i < d.paginas(); ++i) {
                d.MostraPagina(i);
                rotulos << d.lblPagina->text();
                paginas << d.trabalho();
                // When zbarimg is present, each page image is saved and its barcodes are read
                // back. They are sorted so their order within the page does not matter.
                if (!zbarimg.isEmpty()) {
                    const QString png = dir.filePath(QString("etiqueta%1.png").arg(i));
                    QVERIFY(d.imagem().save(png));
                    QProcess leitor;
                    leitor.start(zbarimg, {"--quiet", "--raw", png});
                    QVERIFY(leitor.waitForFinished(-1));
                    QStringList codigos = QString::fromUtf8(leitor.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
                    codigos.sort();
                    lidos << codigos.join(' ');
                }
            }
            QCOMPARE(d.btnProxima->isEnabled(), false);
            // A port configured now: both labels go from the preview.
            definePorta(porta);
            d.AtualizaPorta();
            QVERIFY(d.btnImprimir->isEnabled());
            d.btnImprimirClick();
            enviado = d.enviado();
        };
        imprime(*f, "2");
        // The order had no labels before, so nothing gets cancelled.
        QCOMPARE(volumes("S").size(), 0);
        QCOMPARE(rotulos, (QStringList{"Etiqueta 1 de 2 (1 / 2)", "Etiqueta 2 de 2 (2 / 2)"}));
        QVERIFY(enviado);
        QCOMPARE(separa(recebido()), paginas);
        if (zbarimg.isEmpty())
            QSKIP("zbarimg (package zbar-tools) is not installed");
        // Each page's barcodes are the delivery address's postal code, the customer's order number
        // in upper case, and the volume's tracking code, taken in turn from SEDEX's range.
        QCOMPARE(lidos, (QStringList{"04571-010 PC-778/B " + CodigoRastreamento("SS", "12345678", "BR"),
                                     "04571-010 PC-778/B " + CodigoRastreamento("SS", "12345679", "BR")}));
    }

    // A port that refuses the second of three labels stops the run and names what was not printed.
    void portaRecusa()
    {
#ifdef Q_OS_WIN
        QSKIP("the stand-in print command is a shell script");
#else
        // A stand-in for lp: takes the first job, refuses the next ones.
        const QString bin = dir.filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        QFile lp(bin + "/lp");
        QVERIFY(lp.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script copies the first job to the port file plus ".1". Once that file exists, it
        // writes an error to stderr and exits with 1, so labels 2 and 3 are refused.
        lp.write(QString("#!/bin/sh\nif [ -e '%1.1' ]; then echo 'impressora sem papel' >&2; exit 1; fi\ncat > '%1.1'\n")
                     .arg(porta)
                     .toUtf8());
        lp.close();
        QVERIFY(lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile::remove(porta + ".1");
        const QByteArray caminho = qgetenv("PATH");
        // The script's folder goes first on PATH, so an lp port runs it instead of any lp
        // installed.
        qputenv("PATH", QFile::encodeName(bin) + ":" + caminho);
        // An "lp:" port sends each job through the lp command, with the printer name after the
        // colon.
        definePorta("lp:Argox");
        RecordingMessages msgs;
        rotula("3");
        // PATH is restored right after the run, before any check can end the test early.
        qputenv("PATH", caminho);
        QCOMPARE(msgs.count(), 1);
        // The message names each label not printed, as "n / total", and passes on the command's
        // error text.
        QVERIFY2(msgs.last().text.startsWith("Etiquetas não impressas: 2 / 3, 3 / 3.\n"), qPrintable(msgs.last().text));
        QVERIFY2(msgs.last().text.contains("impressora sem papel"), qPrintable(msgs.last().text));
        QFile primeira(porta + ".1");
        QVERIFY(primeira.open(QIODevice::ReadOnly));
        QCOMPARE(registro(primeira.readAll(), "121200003550210"), QString("1 / 3"));
        // A printing failure does not undo the labelling: the three volume rows stay valid.
        QCOMPARE(volumes("N").size(), 3); // the rows stay
        QVERIFY(!QFile::exists(dir.filePath("etiqueta_expedicao.txt")));
#endif
    }

    // ------------------------------------------------------------ two workstations

    // Another workstation holds the range counter: the run waits for it and draws the number after its.
    void contadorDisputado()
    {
        auto outraEstacao = fx->attachAgain();
        platform::db::Transaction tr(*outraEstacao);
        // The other connection's uncommitted update keeps the SEDEX counter row locked until its
        // commit.
        tr.start();
        platform::db::Query q(tr, "update TAB_MODALIDADE_TRANSPORTE set NO_PROXIMO_NUMERO = NO_PROXIMO_NUMERO + 1"
                                  " where ID_MODALIDADE_TRANSPORTE = 1");
        q.execute();
        // The commit comes after half a second on another thread, while the labelling below waits
        // on the lock. The join happens before tr goes out of scope.
        std::thread confirma([&tr] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            tr.commit();
        });
        rotula("1");
        confirma.join();
        // The run reads the counter after the other connection's increment. It therefore takes
        // 12345679, not 12345678, and leaves the counter at 12345680.
        QCOMPARE(volumes("N"), QStringList{"1 1 " + CodigoRastreamento("SS", "12345679", "BR") + " 1 N 000123 14/03/2026"});
        QCOMPARE(proximoNumero(1), 12345680);
    }

    // Another workstation is writing the volume key this run would take: the run takes the next one.
    void chaveDisputada()
    {
        outra("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, DS_SERIE_NF, ID_SITUACAO_ORCAMENTO) values (101, 'PED', -5)");
        auto outraEstacao = fx->attachAgain();
        platform::db::Transaction tr(*outraEstacao);
        tr.start();
        // Key 1 is held by an uncommitted row of order 101, so the run cannot take that key.
        platform::db::Query q(tr, "insert into MOV_NF_EXPEDICAO (ID_NF_EXPEDICAO, ID_NF_COMERCIO, CD_RASTREAMENTO, NO_VOLUME, QT_VOLUME,"
                                  " ST_CANCELADA) values (1, 101, 'PA000000005BR', 1, 1, 'N')");
        q.execute();
        std::thread confirma([&tr] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            tr.commit();
        });
        rotula("2");
        confirma.join();
        // The run's two volumes got keys 2 and 3. Rather than fail on key 1, the run moved on to
        // the next key.
        QCOMPARE(texto("select list(ID_NF_EXPEDICAO || ':' || NO_VOLUME, ' ') from (select * from MOV_NF_EXPEDICAO"
                       " where ID_NF_COMERCIO = 100 order by ID_NF_EXPEDICAO)"),
                 QString("2:1 3:2"));
        QCOMPARE(separa(recebido()).size(), 2);
    }

    // Two workstations on the server label their orders with the same modality
    // over and over: every number is drawn once, and the counter moves by all of them.
    void corridaNoServidor()
    {
        // This test needs a separate Firebird server named in environment variables, and is
        // skipped otherwise.
        const QString host = qEnvironmentVariable("ORVALEN_TEST_SERVER"), pasta = qEnvironmentVariable("ORVALEN_TEST_SERVER_DIR");
        if (host.isEmpty() || pasta.isEmpty())
            QSKIP("no Firebird server named in ORVALEN_TEST_SERVER / ORVALEN_TEST_SERVER_DIR");
        const QString nome = host + ':' + pasta + "/etiqueta_expedicao_corrida.fdb";
        platform::db::Database::Options opcoes;
        opcoes.password = qEnvironmentVariable("ORVALEN_TEST_SERVER_PASSWORD", "bluehorse");
        // Any database left by an earlier run is removed, and a fresh one is created with the
        // schema.
        QFile::remove(pasta + "/etiqueta_expedicao_corrida.fdb");
        schema::createDatabase(nome, opcoes);
        {
            platform::db::Database db(nome, opcoes);
            db.open();
            platform::db::Transaction tr(db);
            // One SEDEX range starting at 1, and orders 1 and 2, one for each workstation.
            platform::db::Query::exec(tr, "insert into TAB_MODALIDADE_TRANSPORTE values (1, 'SEDEX', 'SS', 1, 'BR', 100000, 3)");
            for (int pedido : {1, 2})
                platform::db::Query::exec(tr, QString("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, DS_SERIE_NF, ID_SITUACAO_ORCAMENTO)"
                                                      " values (%1, 'PED', -5)").arg(pedido));
            tr.commit();
        }
        constexpr int Rodadas = 4, Volumes = 10;
        QStringList erros;
        std::mutex trava;
        // Each thread opens its own connection and labels its order 4 times with 10 volumes. Each
        // time runs in its own transaction, with the EsperaBloqueio lock timeout.
        auto estacao = [&](int pedido) {
            try {
                platform::db::Database db(nome, opcoes);
                db.open();
                for (int r = 0; r < Rodadas; ++r) {
                    platform::db::Transaction tr(db);
                    tr.setLockTimeout(EsperaBloqueio);
                    tr.start();
                    Etiquetagem e;
                    e.pedido = pedido;
                    e.modalidade = 1;
                    e.volumes = Volumes;
                    e.data = QDate(2026, 3, 14);
                    GravaEtiquetagem(tr, e);
                    tr.commit();
                }
            } catch (const std::exception& e) {
                // Both threads may fail, so their messages are appended under the mutex.
                std::lock_guard<std::mutex> l(trava);
                erros << QString::fromStdString(e.what());
            }
        };
        std::thread a(estacao, 1), b(estacao, 2);
        a.join();
        b.join();
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join("\n---\n")));
        platform::db::Database db(nome, opcoes);
        db.open();
        platform::db::Transaction tr(db);
        platform::db::Query q(tr, "select count(*), count(distinct CD_RASTREAMENTO), sum(iif(ST_CANCELADA = 'N', 1, 0)),"
                                  " (select NO_PROXIMO_NUMERO from TAB_MODALIDADE_TRANSPORTE) from MOV_NF_EXPEDICAO");
        q.open();
        QVERIFY(q.next());
        // 2 workstations × 4 rounds × 10 volumes makes 80 rows and 80 distinct codes. Only each
        // order's last round stays valid, which gives 20. The counter, starting at 1, ends at 81.
        QCOMPARE(q.value(0).toInteger(), 2 * Rodadas * Volumes);
        QCOMPARE(q.value(1).toInteger(), 2 * Rodadas * Volumes);
        QCOMPARE(q.value(2).toInteger(), 2 * Volumes);
        QCOMPARE(q.value(3).toInteger(), 1 + 2 * Rodadas * Volumes);
        q.close();
        tr.commit();
        db.close();
        // The test database is dropped so the next run starts fresh.
        platform::db::Database::drop(nome, opcoes);
    }
};

QTEST_MAIN(TestEtiquetaExpedicao)
#include "tst_etiquetaexpedicao.moc"
