// The current stock screens on a large warehouse: about 100,000 balance rows built
// from 500,000 movement lines.
//   Recalculation: "&Processar" of the recalculation screen (progress shown, one
//     transaction) against the grouping statement plus the same inserts through one
//     prepared statement in one transaction, with no screen.
//   Stock query: the cursor moved through 1,000 rows of the full list, the grid
//     repainting, with the summary on against the same moves with it switched off.
//   Movement query: "Pesquisar" with no search value up to the first painted page of
//     the table against a bare dataset opening the same statement.
// Medians of several runs, each with its ratio. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_estoque [lines]

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "common/UnFuncoes.h"
#include "db/SchemaInstaller.h"
#include "movements/TfrmConsultaEstoqueAtual.h"
#include "movements/TfrmConsultaMovimentoEstoque.h"
#include "movements/TfrmRecalcularEstoqueAtual.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmClassePrincipal.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace platform::db;
using platform::data::DataSet;
using platform::widgets::RecordingMessages;

namespace {

// Watches a widget for its first Paint event, so a timer can stop only once the grid has actually
// painted. It is built before the action that causes the paint, so that paint cannot be missed.
// Each object records one paint only, because the flag is never reset.
class EsperaPintura : public QObject {
public:
    // The object installs itself as the widget's event filter and removes itself in the
    // destructor, so it works only within its scope. The widget must outlive the object.
    explicit EsperaPintura(QWidget* w) : w_(w) { w_->installEventFilter(this); }
    ~EsperaPintura() override { w_->removeEventFilter(this); }
    void espera()
    {
        // Each pass runs the event loop for at most 5 ms, then checks the flag again. If no paint
        // ever arrives, this loop does not end.
        while (!pintou_)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            pintou_ = true;
        // Returning false lets the paint go on to the widget, so the filter only observes and
        // never changes what is drawn.
        return false;
    }

private:
    QWidget* w_;
    bool pintou_ = false;
};

// Sorts a copy and returns the element at size/2. The vector must not be empty. With 3 runs this
// is index 1, the true middle. With an even count such as 4, it is index 2, the upper of the two
// middle values rather than their mean.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Registers, 500,000 lines over 100,000 balance keys, the balances computed from the
// lines (the upkeep triggers are off while filling, as a restore would leave them),
// and index statistics as a maintained database has them.
void preenche(const QString& banco, int linhas)
{
    // The fill uses its own connection, separate from the one the screens open later in main.
    Database db(banco);
    db.open();
    Transaction tr(db);
    // The 100,000 keys are every product-location pair (5,000 × 20). For key k, the product is k %
    // 5000 + 1 and the location is (k / 5000) % 20 + 1. For example, k = 12345 gives product 2346
    // and location 3.
    const int produtos = 5000, locais = 20, chaves = 100000;
    for (const char* t : {"MOV_ARMAZENA_PRO_AI", "MOV_ARMAZENA_PRO_AU", "MOV_ARMAZENA_PRO_AD"})
        Query::exec(tr, QStringLiteral("alter trigger %1 inactive").arg(QString::fromLatin1(t)));
    // This commit puts the triggers out of action before any movement line is inserted, so the
    // inserts below do not touch MOV_EST_ARMAZENA.
    tr.commit();
    Query::exec(tr, "insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_FORNECEDOR) values (1, '1', 'Fornecedor', 'FORNECEDOR', 'S')");
    Query::exec(tr, "insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (1, 'UN', 'Unidade')");
    Query::exec(tr, "insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (1, 'Compra', 'E')");
    Query::exec(tr, "insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (2, 'Venda', 'S')");
    // Three quality standards, 510 to 512, with codes A, B and C. Each line uses 510 + k % 3, so
    // the standard follows from its key.
    for (int o = 0; o < 3; ++o)
        Query::exec(tr, QStringLiteral("insert into TAB_OPCAO_TABELA (ID_OPCAO_TABELA, ID_TABELA, CD_OPCAO_TABELA, DS_OPCAO_TABELA)"
                                       " values (%1, 51, '%2', 'Padrão %2')")
                            .arg(510 + o)
                            .arg(QChar(u'A' + o)));
    {
        Query p(tr, "insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, ST_CONTROLAR_ESTOQUE) values (:ID, :CD, :NM, 'S')");
        for (int i = 1; i <= produtos; ++i) {
            p.setParam("ID", i);
            // The code is zero-padded to six digits, so i = 42 gives "P000042".
            p.setParam("CD", QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
            p.setParam("NM", QStringLiteral("Produto de demonstração %1").arg(i));
            p.execute();
        }
        Query l(tr, "insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL,"
                    " CD_LOCAL, CD_DIVISAO, CD_SUB_DIVISAO) values (:ID, :SG, :DS, 1, 1, :L, :D, :S)");
        for (int i = 1; i <= locais; ++i) {
            l.setParam("ID", i);
            l.setParam("SG", QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')));
            l.setParam("DS", QStringLiteral("Local %1").arg(i));
            l.setParam("L", QStringLiteral("R%1").arg(i % 10));
            l.setParam("D", QStringLiteral("D%1").arg(i % 5));
            l.setParam("S", QStringLiteral("S%1").arg(i % 2));
            l.execute();
        }
    }
    // A fixed seed makes every run build the same keys and quantities, so timings from different
    // runs compare like with like.
    QRandomGenerator rnd(20261212);
    const int documentos = linhas / 10;
    {
        Query h(tr, "insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
                    " values (:ID, 'NF', :ID, :MOT, :DT, 1)");
        for (int i = 1; i <= documentos; ++i) {
            h.setParam("ID", i);
            // Every fourth document has motive 2 (an exit). The lines of those same documents get
            // factor -1, so they subtract from the balance.
            h.setParam("MOT", i % 4 == 0 ? 2 : 1);
            // Document dates spread over 730 days from 2024-01-01. With 50,000 documents, document
            // 25,000 falls on day 365.
            h.setParam("DT", QDate(2024, 1, 1).addDays(i * 730 / documentos));
            h.execute();
        }
    }
    {
        Query m(tr, "insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
                    " QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE) values (:ID, :DOC, :PR, 1, :LOC, :QT, :F, :LOTE, :PAD)");
        for (int i = 1; i <= linhas; ++i) {
            // Every key has lines (the first 100,000 lines go one to a key).
            const int k = i <= chaves ? i - 1 : int(rnd.bounded(chaves));
            const int doc = (i - 1) / 10 + 1;
            m.setParam("ID", i);
            m.setParam("DOC", doc);
            m.setParam("PR", k % produtos + 1);
            m.setParam("LOC", (k / produtos) % locais + 1);
            m.setParam("QT", Decimal(std::int64_t(rnd.bounded(1, 20000)), 3));
            m.setParam("F", doc % 4 == 0 ? -1 : 1);
            // Lot and standard both derive from k, as product and location do. So all lines of one
            // key fall into one group, and the balances count exactly the distinct keys. Keys with
            // k % 3 == 0 have no lot.
            m.setParam("LOTE", k % 3 == 0 ? Value() : Value(QStringLiteral("LT%1").arg(k % 7)));
            m.setParam("PAD", 510 + k % 3);
            m.execute();
        }
    }
    // With the triggers off, the balances are built in one pass by grouping the lines on the five
    // key columns, named by position.
    Query::exec(tr, "insert into MOV_EST_ARMAZENA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE, ID_PADRAO_QUALIDADE, QT_EST_ARMAZENA)"
                    " select ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE, ID_PADRAO_QUALIDADE, sum(QT_ARMAZENA_PRO * VL_FATOR_MOV)"
                    " from MOV_ARMAZENA_PRO group by 1, 2, 3, 4, 5");
    // Only balances with lot LT1 get a lot date.
    Query::exec(tr, "update MOV_EST_ARMAZENA set DT_LOTE = '01.06.2025' where NO_LOTE = 'LT1'");
    tr.commit();
    // The triggers are switched back on after the data is committed, so the screens below run with
    // the balance upkeep active.
    for (const char* t : {"MOV_ARMAZENA_PRO_AI", "MOV_ARMAZENA_PRO_AU", "MOV_ARMAZENA_PRO_AD"})
        Query::exec(tr, QStringLiteral("alter trigger %1 active").arg(QString::fromLatin1(t)));
    tr.commit();
    // Takes only user indexes, where the system flag is 0 or null. The names are collected and the
    // cursor closed before any index statement runs.
    Query indices(tr, "select trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0");
    indices.open();
    QStringList nomes;
    while (indices.next())
        nomes << indices.value(0).toString();
    indices.close();
    for (const QString& nome : nomes)
        Query(tr, QStringLiteral("set statistics index ") + nome).execute();
    tr.commit();
}

// The baseline of the recalculation: the grouping and the same rows inserted.
int recalculoNu(Transaction& tr)
{
    // Empties the balances first, as the screen's recalculation does, so each run rebuilds the
    // whole table.
    Query::exec(tr, " delete from mov_est_armazena");
    // Uses the same grouping statement the screen runs, so both paths insert the same rows.
    Query g(tr, TfrmRecalcularEstoqueAtual::ConsultaAgrupamento());
    g.open();
    // All groups are fetched into memory before any insert. This way reading the grouping never
    // interleaves with writing the table it feeds.
    const std::vector<Row> linhas = g.fetchAll();
    g.close();
    Query ins(tr, "insert into mov_est_armazena (id_produto, id_apres_produto, id_local_armazena, qt_est_armazena, no_lote, id_padrao_qualidade)"
                  " values (:A, :B, :C, :D, :E, :F)");
    // The statement is prepared once and then reused. Parameters 0 to 5 match :A to :F by
    // position.
    ins.prepare();
    for (const Row& r : linhas) {
        ins.setParam(0, r[0]);
        ins.setParam(1, r[1]);
        ins.setParam(2, r[2]);
        // The summed quantity is stored as the whole number that ArredondaInteiro returns for it.
        ins.setParam(3, Decimal::fromInteger(ArredondaInteiro(r[3].toDecimal())));
        // A blank or whitespace-only lot is stored as null. Any other lot is stored as read.
        ins.setParam(4, r[4].toString().trimmed().isEmpty() ? Value() : r[4]);
        ins.setParam(5, r[5]);
        ins.execute();
    }
    // Zero balances are removed after the inserts, for example a key whose entries and exits
    // cancel out.
    Query::exec(tr, " delete from mov_est_armazena where QT_EST_ARMAZENA = 0");
    // The count is of grouped rows before the zero balances are removed.
    return int(linhas.size());
}

} // namespace

int main(int argc, char** argv)
{
    // The platform must be chosen before QApplication is created. An explicit QT_QPA_PLATFORM is
    // kept; otherwise offscreen is the default.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Unbuffered output makes each result line appear as soon as it is printed, even when piped.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // The first argument sets the number of movement lines, with 500,000 as the default. A
    // non-numeric argument gives 0 through atoi.
    const int linhas = argc > 1 ? std::atoi(argv[1]) : 500000;
    const int Rodadas = qEnvironmentVariableIsSet("BENCH_RODADAS") ? qEnvironmentVariableIntValue("BENCH_RODADAS") : 3;

    QTemporaryDir dir;
    const QString banco = dir.filePath("bench.fdb");
    schema::createDatabase(banco);
    QElapsedTimer t;
    t.start();
    preenche(banco, linhas);
    std::printf("filled %d lines in %.1f s\n", linhas, double(t.elapsed()) / 1000);

    // The screens read the session and the data modules through globals. All of these are set here
    // and cleared at the end, before the locals they point to are destroyed.
    DefineExecutavel(dir.filePath("orvalenArmazenagem"));
    SessaoUsuario sessao;
    sessao.grupousuario = -1;
    sessao.codusuario = 1;
    sessao.erroconexao = 10;
    DefineSessao(&sessao);
    TfrmMenuPrincipal w;
    // The lookup and default data modules share the main window's transaction, as the screens
    // expect.
    w.IBVeltra.setDatabaseName(banco);
    w.IBVeltra.open();
    TdmLookUp lk(w.IBTransaction);
    dmLookUp = &lk;
    TdmPadrao dm(w.IBTransaction);
    dmPadrao = &dm;
    w.resize(1300, 900);
    w.show();
    QCoreApplication::processEvents();
    // Records every message box instead of showing it, and hands back queued answers, so
    // confirmations need no user.
    RecordingMessages msgs;
    // BENCH_PARTES picks the parts: r recalculation, c stock query moves, m movement query.
    const QString partes = qEnvironmentVariableIsSet("BENCH_PARTES") ? qEnvironmentVariable("BENCH_PARTES") : QStringLiteral("rcm");

    // --- recalculation
    if (partes.contains(QLatin1Char('r'))) {
    std::vector<double> tela, nu;
    int saldos = 0;
    // The menu action opens the screen, and the new screen becomes the active MDI subwindow.
    w.ExecutaMenu("RecalcularEstoqueAtual1Click");
    auto* recalculo = qobject_cast<TfrmRecalcularEstoqueAtual*>(w.mdi->activeSubWindow()->widget());
    for (int r = 0; r < Rodadas; ++r) {
        // The screen's confirmation question is answered Yes before each click. The last recorded
        // message must then be the success text, or the benchmark stops with exit code 1.
        msgs.answer(platform::widgets::Messages::Answer::Yes);
        t.restart();
        recalculo->btnConfirmarClick();
        tela.push_back(double(t.nsecsElapsed()) / 1e6);
        if (msgs.last().text != QStringLiteral("Processamento concluído com sucesso.")) {
            std::fprintf(stderr, "the recalculation ended with: %s\n", qPrintable(msgs.last().text));
            return 1;
        }
        t.restart();
        {
            Transaction tr(w.IBVeltra);
            // The bare run uses its own transaction on the screen's connection, waiting
            // EsperaBloqueio on locks.
            tr.setLockTimeout(EsperaBloqueio);
            saldos = recalculoNu(tr);
            tr.commit();
        }
        nu.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    w.mdi->activeSubWindow()->close();
    QCoreApplication::processEvents();
    std::printf("groups %d, median of %d runs\n", saldos, Rodadas);
    std::printf("recalculation screen                 %9.1f ms\n", mediana(tela));
    // A ratio above 1 means the screen is slower than the bare statements.
    std::printf("grouping + prepared inserts          %9.1f ms   screen/bare %.3f\n", mediana(nu), mediana(tela) / mediana(nu));
    }

    // --- stock query: 1,000 moves with and without the summary
    if (partes.contains(QLatin1Char('c'))) {
    w.ExecutaMenu("ConsultaEstoqueAtual1Click");
    auto* estoque = qobject_cast<TfrmConsultaEstoqueAtual*>(w.mdi->activeSubWindow()->widget());
    estoque->btnPesquisarClick();
    w.bttFichaClick();
    // Events are flushed so the grid is laid out and painted before the row count and total are
    // read.
    QCoreApplication::processEvents();
    DataSet* ds = estoque->dsPadrao->dataSet();
    std::printf("stock query rows %d, total %s\n", ds->recordCount(), qPrintable(estoque->edtQtdeTotal->text()));
    std::vector<double> com, sem;
    // The lambda sets the summary flag and returns to the first row, flushing events outside the
    // timer. It then times 1,000 next() calls. Events are processed after each call, so every
    // repaint, and the summary work when it is on, is inside the measured time.
    auto move = [&](bool resumo) {
        estoque->ResumoAtivo = resumo;
        ds->first();
        QCoreApplication::processEvents();
        QElapsedTimer m;
        m.start();
        for (int i = 0; i < 1000; ++i) {
            ds->next();
            QCoreApplication::processEvents();
        }
        return double(m.nsecsElapsed()) / 1e6;
    };
    // Two extra rounds, with on and off alternating, so the default gives medians of 5.
    for (int r = 0; r < Rodadas + 2; ++r) {
        com.push_back(move(true));
        sem.push_back(move(false));
    }
    // The summary is switched back on so the screen closes in its default state.
    estoque->ResumoAtivo = true;
    std::printf("1,000 moves with the summary         %9.1f ms\n", mediana(com));
    std::printf("1,000 moves, summary switched off    %9.1f ms   on/off %.3f\n", mediana(sem), mediana(com) / mediana(sem));
    w.mdi->activeSubWindow()->close();
    QCoreApplication::processEvents();
    }

    // --- movement query: Pesquisar to the first painted page
    if (partes.contains(QLatin1Char('m'))) {
    std::vector<double> consulta, bare;
    for (int r = 0; r < Rodadas; ++r) {
        // Every round opens a new screen, so each Pesquisar starts from a freshly built form.
        w.ExecutaMenu("ConsultaMovimentosEstoque1Click");
        auto* mov = qobject_cast<TfrmConsultaMovimentoEstoque*>(w.mdi->activeSubWindow()->widget());
        w.bttFichaClick();
        QCoreApplication::processEvents();
        // The statement text is read before the timer starts. The bare run then opens exactly what
        // the screen ran.
        const QString sql = mov->SqlPesquisa();
        t.restart();
        {
            // The filter goes on the grid's viewport before the click, so the paint that the
            // search causes is the one awaited.
            EsperaPintura p(mov->DBGrid1->viewport());
            mov->btnPesquisarClick();
            p.espera();
        }
        consulta.push_back(double(t.nsecsElapsed()) / 1e6);
        // The dataset must hold every movement line. Any other count stops the benchmark.
        if (mov->dsPadrao->dataSet()->recordCount() != linhas) {
            std::fprintf(stderr, "the movement query shows %d rows\n", mov->dsPadrao->dataSet()->recordCount());
            return 1;
        }
        w.mdi->activeSubWindow()->close();
        QCoreApplication::processEvents();
        // Committing after the screen closes makes the bare dataset start in a new transaction
        // rather than reuse the screen's.
        w.IBTransaction.commit();
        t.restart();
        {
            DataSet d(w.IBTransaction, sql);
            d.open();
            if (d.recordCount() != linhas) {
                std::fprintf(stderr, "the bare dataset has %d rows\n", d.recordCount());
                return 1;
            }
            bare.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // Ends the bare run's transaction, so the next round's screen begins with a new one.
        w.IBTransaction.commit();
    }
    std::printf("movement query, Pesquisar to paint   %9.1f ms\n", mediana(consulta));
    std::printf("bare dataset, same statement         %9.1f ms   screen/bare %.3f\n", mediana(bare), mediana(consulta) / mediana(bare));
    }
    dmPadrao = nullptr;
    dmLookUp = nullptr;
    DefineSessao(nullptr);
    return 0;
}
