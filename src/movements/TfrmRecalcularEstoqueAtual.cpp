#include "movements/TfrmRecalcularEstoqueAtual.h"

#include "common/UnFuncoes.h"
#include "platform/Abort.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/Messages.h"

#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using platform::db::Query;
using platform::db::Transaction;
using platform::db::Value;
namespace Messages = platform::widgets::Messages;

namespace {

const QString TextoProcessamento = QStringLiteral("Este processamento irá recalcular o estoque atual da Armazenagem.");

// The balance key as the table's unique index reads it: the four identities (empty
// for null) and the lot last (empty for null).
QString chaveSaldo(const Value& produto, const Value& apresentacao, const Value& local, const Value& padrao, const QString& lote)
{
    auto id = [](const Value& v) { return v.isNull() ? QString() : QString::number(v.toInteger()); };
    return id(produto) + QLatin1Char('/') + id(apresentacao) + QLatin1Char('/') + id(local) + QLatin1Char('/') + id(padrao)
           + QLatin1Char('/') + lote;
}

// A lot that holds only blanks is no lot.
QString loteSemBrancos(const Value& lote)
{
    const QString texto = lote.isNull() ? QString() : lote.toString();
    return texto.trimmed().isEmpty() ? QString() : texto;
}

} // namespace

TfrmRecalcularEstoqueAtual::TfrmRecalcularEstoqueAtual(QWidget* parent) : TfrmParametroProcessamento(parent)
{
    setObjectName(QStringLiteral("frmRecalcularEstoqueAtual"));
    setWindowTitle(QStringLiteral("Recalcular Estoque Físico Atual"));
    lblNomeRelatorio->hide();
    mskNomeRelatorio->hide();
    auto* layout = new QVBoxLayout(pnlParametros);
    lblTexto = new QLabel(TextoProcessamento, pnlParametros);
    lblTexto->setObjectName(QStringLiteral("lblTexto"));
    lblTexto->setWordWrap(true);
    lblAguarde = new QLabel(QStringLiteral("Aguarde ... "), pnlParametros);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->hide();
    pbProgresso = new QProgressBar(pnlParametros);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->hide();
    layout->addWidget(lblTexto);
    layout->addStretch();
    layout->addWidget(lblAguarde);
    layout->addWidget(pbProgresso);
    connect(btnConfirmar, &QPushButton::clicked, this, [this] {
        try {
            btnConfirmarClick();
        } catch (const platform::Abort&) {
            // refused: its message was shown
        }
    });
    resize(440, 190);
}

QString TfrmRecalcularEstoqueAtual::ConsultaAgrupamento()
{
    return QStringLiteral(
        "select map.id_produto, map.id_apres_produto, map.id_local_armazena,"
        " Sum(map.qt_armazena_pro * map.vl_fator_mov) as qt_armazena_pro, coalesce(map.no_lote, '') as no_lote,"
        " nullif(map.id_padrao_qualidade, 0) as id_padrao_qualidade, Max(ma.dt_movimento) as dt_movimento"
        " from mov_armazena_pro map inner join mov_armazena ma on (ma.id_armazena = map.id_armazena)"
        " group by map.id_produto, map.id_apres_produto, map.id_local_armazena, coalesce(map.no_lote, ''),"
        " nullif(map.id_padrao_qualidade, 0)"
        " order by Max(ma.dt_movimento)");
}

int TfrmRecalcularEstoqueAtual::Recalcula(Transaction& transacao, const std::function<void(int grupos)>& inicio,
                                          const std::function<void()>& passo)
{
    // The lot dates the balances carry: the rebuilt row of the same key keeps its date
    // (the first row's, by identity, should a key have two).
    QHash<QString, QDate> datasLote;
    {
        Query q(transacao, QStringLiteral("select id_produto, id_apres_produto, id_local_armazena, id_padrao_qualidade, no_lote, dt_lote"
                                          " from mov_est_armazena where dt_lote is not null order by id_est_armazena"));
        q.open();
        while (q.next()) {
            const QString chave = chaveSaldo(q.value(0), q.value(1), q.value(2), q.value(3), loteSemBrancos(q.value(4)));
            if (!datasLote.contains(chave))
                datasLote.insert(chave, q.value(5).toDate());
        }
    }

    Query::exec(transacao, QStringLiteral(" delete from mov_est_armazena"));

    Query grupos(transacao, ConsultaAgrupamento());
    grupos.open();
    const std::vector<platform::db::Row> linhas = grupos.fetchAll();
    grupos.close();
    if (inicio)
        inicio(int(linhas.size()));

    // The identity comes from the server's generator.
    Query insere(transacao, QStringLiteral("insert into mov_est_armazena (id_produto, id_apres_produto, id_local_armazena, qt_est_armazena,"
                                           " no_lote, id_padrao_qualidade, dt_lote)"
                                           " values (:ID_PRODUTO, :ID_APRES_PRODUTO, :ID_LOCAL_ARMAZENA, :QT_EST_ARMAZENA,"
                                           " :NO_LOTE, :ID_PADRAO_QUALIDADE, :DT_LOTE)"));
    insere.prepare();
    for (const platform::db::Row& g : linhas) {
        const Value& produto = g[0];
        const Value& apresentacao = g[1];
        const Value& local = g[2];
        const QString lote = loteSemBrancos(g[4]);
        const Value& padrao = g[5];
        // Whole units: halves go to the even neighbour.
        const std::int64_t quantidade = g[3].isNull() ? 0 : ArredondaInteiro(g[3].toDecimal());
        insere.setParam(0, produto);
        insere.setParam(1, apresentacao);
        insere.setParam(2, local);
        insere.setParam(3, platform::db::Decimal::fromInteger(quantidade));
        insere.setParam(4, lote.isEmpty() ? Value() : Value(lote));
        insere.setParam(5, padrao);
        const auto data = datasLote.constFind(chaveSaldo(produto, apresentacao, local, padrao, lote));
        insere.setParam(6, data == datasLote.constEnd() ? Value() : Value(*data));
        insere.execute();
        if (passo)
            passo();
    }

    Query::exec(transacao, QStringLiteral(" delete from mov_est_armazena where QT_EST_ARMAZENA = 0"));
    return int(linhas.size());
}

void TfrmRecalcularEstoqueAtual::btnConfirmarClick()
{
    if (!Messages::question(QStringLiteral("Este processamento irá recalcular o estoque atual da Armazenagem. Confirma?")))
        return;
    btnConfirmar->setEnabled(false);
    btnFechar->setEnabled(false);
    lblAguarde->show();
    pbProgresso->show();
    pbProgresso->setRange(0, 0);
    pbProgresso->setValue(0);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The indicators go away and the buttons come back however the rebuild ends.
    struct Restaura {
        TfrmRecalcularEstoqueAtual* tela;
        ~Restaura()
        {
            tela->lblAguarde->hide();
            tela->pbProgresso->hide();
            tela->btnConfirmar->setEnabled(true);
            tela->btnFechar->setEnabled(true);
        }
    } restaura{this};

    // A transaction of its own: its rollback touches nobody else's work, and while it
    // runs other workstations still read the old balances.
    Transaction transacao(TransacaoGeral().database());
    transacao.setLockTimeout(EsperaBloqueio);
    transacao.start();
    Recalcula(
        transacao,
        [this](int grupos) {
            pbProgresso->setMaximum(grupos);
            pbProgresso->setValue(0);
        },
        [this] {
            pbProgresso->setValue(pbProgresso->value() + 1);
            // The window repaints; clicks and keys wait until the rebuild is over.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    // On a failure the transaction rolls back as it goes out of scope.
    transacao.commit();
    lblAguarde->hide();
    pbProgresso->hide();
    Messages::warning(QStringLiteral("Processamento concluído com sucesso."));
}
