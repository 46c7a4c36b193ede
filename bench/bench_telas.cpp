// Cost of the register-screen framework on a large table.
//   Screen: "Motivos de Movimento" from its menu command, Show all, the table view, up to
//     the first paint of its grid, on a table of 100,000 reasons.
//   Dataset: the same statement opened and fetched by a bare dataset.
//   Grid: the bare dataset shown in a bare grid, up to its first paint.
// Each is run several times on the same database; the medians are printed with the
// screen's overhead against the two others. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_telas [rows]

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "db/SchemaInstaller.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBGrid.h"
#include "shell/TfrmClassePrincipal.h"
#include "stock/TdmPadrao.h"
#include "stock/TfrmMotivoMovimento.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace platform::db;
using platform::data::DataSet;
using platform::data::DataSource;

namespace {

// Both bare measurements open this statement, sorting all reasons by description.
const char* Statement = "select * from tab_motivo_mov  where 0=0  order by ds_motivo_mov";

// Waits until the widget has been painted once.
class EsperaPintura : public QObject {
public:
    // Watches the widget through an event filter from construction to destruction; use one object
    // per measurement, since the flag is never reset.
    explicit EsperaPintura(QWidget* w) : w_(w) { w_->installEventFilter(this); }
    ~EsperaPintura() override { w_->removeEventFilter(this); }
    void espera()
    {
        // No timeout: this returns only after a Paint event has reached the widget, processing
        // events for at most 5 ms per pass.
        while (!pintou_)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            pintou_ = true;
        // Returns false so the paint still happens; the filter only observes it.
        return false;
    }

private:
    QWidget* w_;
    bool pintou_ = false;
};

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Takes a copy so the caller's order is kept; with an even count it returns the upper middle,
    // e.g. four values give the third smallest.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int linhas = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int Rodadas = qEnvironmentVariableIsSet("BENCH_RODADAS") ? qEnvironmentVariableIntValue("BENCH_RODADAS") : 5;

    QTemporaryDir dir;
    const QString banco = dir.filePath("bench.fdb");
    schema::createDatabase(banco);
    {
        // Seeded through its own connection, closed at the end of this block before the main
        // window opens the same file.
        Database db(banco);
        db.open();
        Transaction tr(db);
        Query ins(tr, "insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (:ID, :DS, :TP)");
        for (int i = 1; i <= linhas; ++i) {
            ins.setParam("ID", i);
            // Descriptions are scrambled so the ordered statement has real sorting to do: with
            // 100,000 rows, id 1 gets 007919 and id 2 gets 015838.
            ins.setParam("DS", QStringLiteral("Motivo de movimento %1").arg((i * 7919) % linhas, 6, 10, QLatin1Char('0')));
            ins.setParam("TP", i % 2 ? QStringLiteral("E") : QStringLiteral("S"));
            ins.execute();
        }
        tr.commit();
    }

    DefineExecutavel(dir.filePath("orvalenArmazenagem"));
    SessaoUsuario sessao;
    sessao.grupousuario = -1;
    sessao.codusuario = 1;
    sessao.erroconexao = 10;
    DefineSessao(&sessao);
    TfrmMenuPrincipal w;
    w.IBVeltra.setDatabaseName(banco);
    w.IBVeltra.open();
    TdmPadrao dm(w.IBTransaction);
    // Global pointer to a local; it is cleared again before main returns and the module is
    // destroyed.
    dmPadrao = &dm;
    w.resize(1000, 700);
    w.show();
    QCoreApplication::processEvents();

    std::vector<double> tela, dataset, grade;
    for (int r = 0; r < Rodadas; ++r) {
        QElapsedTimer t;
        t.start();
        // Timing starts at the menu command and runs through Show all and the table view to the
        // grid's first paint.
        w.ExecutaMenu("MotivosdeMovimento1Click");
        auto* form = qobject_cast<TfrmMotivoMovimento*>(w.mdi->activeSubWindow()->widget());
        const double abre = double(t.nsecsElapsed()) / 1e6;
        w.bttMostrarTodosClick();
        const double todos = double(t.nsecsElapsed()) / 1e6;
        {
            // The filter is installed before the table view is chosen, so its first paint cannot
            // be missed.
            EsperaPintura p(form->DBGrid1->viewport());
            w.bttFichaClick();
            p.espera();
        }
        tela.push_back(double(t.nsecsElapsed()) / 1e6);
        // With BENCH_ETAPAS set, the run is split into its three stages, each the difference of
        // two readings of the same timer.
        if (qEnvironmentVariableIsSet("BENCH_ETAPAS"))
            std::printf("  open %.1f, show all %.1f, table view %.1f ms\n", abre, todos - abre, tela.back() - todos);
        // A screen that loaded fewer rows would time less work, so the run stops with exit code 1.
        if (form->dsPadrao->dataSet()->recordCount() != linhas) {
            std::fprintf(stderr, "the screen shows %d rows, not %d\n", form->dsPadrao->dataSet()->recordCount(), linhas);
            return 1;
        }
        w.mdi->activeSubWindow()->close();
        QCoreApplication::processEvents();

        t.restart();
        {
            DataSet ds(w.IBTransaction, QString::fromLatin1(Statement));
            ds.open();
            if (ds.recordCount() != linhas)
                return 1;
            dataset.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // The commit happens after the timer reading, so it is not part of either measurement.
        w.IBTransaction.commit();

        t.restart();
        {
            DataSet ds(w.IBTransaction, QString::fromLatin1(Statement));
            DataSource src;
            src.setDataSet(&ds);
            platform::widgets::DBGrid g;
            g.setDataSource(&src);
            g.addColumn(QStringLiteral("DS_MOTIVO_MOV"), QStringLiteral("Descrição do Motivo"), 260);
            g.addColumn(QStringLiteral("TP_MOV"), QStringLiteral("Tipo"), 60);
            g.resize(600, 400);
            // Opened after the grid is wired but still inside the timed span, so fetching all rows
            // counts along with the first paint.
            ds.open();
            EsperaPintura p(g.viewport());
            g.show();
            p.espera();
            grade.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        w.IBTransaction.commit();
    }
    const double mt = mediana(tela), md = mediana(dataset), mg = mediana(grade);
    std::printf("rows %d, median of %d runs\n", linhas, Rodadas);
    std::printf("screen (menu to first painted grid) %9.1f ms\n", mt);
    std::printf("bare dataset (open, fetch all)      %9.1f ms   screen/dataset %.3f\n", md, mt / md);
    std::printf("bare dataset in a bare grid         %9.1f ms   screen/grid    %.3f\n", mg, mt / mg);
    // Both globals point to objects local to main, so they are cleared before those objects go.
    dmPadrao = nullptr;
    DefineSessao(nullptr);
    return 0;
}
