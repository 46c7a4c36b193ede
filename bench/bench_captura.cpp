// The spreadsheet capture of document lines: a 10,000-row .xlsx captured into an exit
// document through "&Capturar Produtos" (reading the workbook, the lookups, the
// inserts in one transaction, the list reopened and the negative-balance list built)
// against reading the same sheet through the library and inserting the same lines
// through one prepared statement in one transaction. The two alternate which goes
// first; medians of the rounds and of the rounds' ratios. Run offscreen:
//   build/bench/bench_captura [rows]

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "common/UnFuncoes.h"
#include "db/SchemaInstaller.h"
#include "movements/TfrmCapturaProdutoExcel.h"
#include "movements/TfrmProdutoMovimento.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmClassePrincipal.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace platform::db;
using platform::widgets::RecordingMessages;

namespace {

constexpr int Produtos = 2000, Locais = 20;

// Takes the vector by value so sorting leaves the caller's list alone, and needs at least one
// element; with an even count it returns the upper of the two middle values rather than their
// mean.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Five rounds give index 2, the true middle; four rounds also give index 2, the higher of the
    // two middle values.
    return v[v.size() / 2];
}

// Fills the base rows the capture resolves against, then opens cabecalhos document headers with
// keys 1 to cabecalhos; main passes two per round, one for each path.
void preenche(const QString& banco, int cabecalhos)
{
    Database db(banco);
    db.open();
    Transaction tr(db);
    Query::exec(tr, "insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_CLIENTE) values (1, '1', 'Cliente', 'CLIENTE', 'S')");
    Query::exec(tr, "insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (1, 'UN', 'Unidade')");
    // The single motive used by every header, with movement type 'S', so each header is an exit
    // document.
    Query::exec(tr, "insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (2, 'Venda', 'S')");
    // Writes three quality-standard options under table 51, with keys 510 to 512 and codes A, B
    // and C; the sheet's column 5 cycles through the same three codes, and capturaNua's lookup
    // filters on id_tabela = 51.
    for (int o = 0; o < 3; ++o)
        Query::exec(tr, QStringLiteral("insert into TAB_OPCAO_TABELA (ID_OPCAO_TABELA, ID_TABELA, CD_OPCAO_TABELA, DS_OPCAO_TABELA)"
                                       " values (%1, 51, '%2', 'Padrão %2')")
                            .arg(510 + o)
                            .arg(QChar(u'A' + o)));
    Query p(tr, "insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (:ID, :CD, :NM)");
    for (int i = 1; i <= Produtos; ++i) {
        p.setParam("ID", i);
        // Product codes are zero-padded to six digits (P000001 to P002000), the same format the
        // sheet writes in column 1, so every sheet code finds its product.
        p.setParam("CD", QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
        p.setParam("NM", QStringLiteral("Produto %1").arg(i));
        p.execute();
    }
    Query l(tr, "insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
                " values (:ID, :SG, :SG, 1, 1)");
    for (int i = 1; i <= Locais; ++i) {
        l.setParam("ID", i);
        // Codes L001 to L020, padded to three digits as in the sheet's column 6.
        l.setParam("SG", QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')));
        l.execute();
    }
    Query h(tr, "insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
                " values (:ID, 'NF', :ID, 2, '01.12.2026', 1)");
    // Each header uses its key as its document number, so header i is document i.
    for (int i = 1; i <= cabecalhos; ++i) {
        h.setParam("ID", i);
        h.execute();
    }
    tr.commit();
}

// Row 1 holds the column titles and data starts on row 2; the reader loop in capturaNua relies on
// both, stopping at the first row whose column 1 is empty.
void escrevePlanilha(const QString& arquivo, int linhas)
{
    platform::sheet::Workbook wb;
    wb.add();
    wb.saveAs(arquivo);
    const QStringList titulos{"Código", "Produto", "Apresentação", "Lote", "Padrão", "Local", "Qtde"};
    for (int c = 0; c < titulos.size(); ++c)
        wb.write(1, c + 1, titulos[c]);
    for (int r = 0; r < linhas; ++r) {
        // 7919 is prime and shares no factor with 40,000, so k passes through every
        // product-location pair before repeating; r = 1 gives k = 7919, which is product 1920 at
        // L004, and r = 2 gives k = 15838, which is product 1839 at L008. r * 7919 stays within
        // int below about 271,000 rows.
        const int k = r * 7919 % (Produtos * Locais);
        wb.write(r + 2, 1, QStringLiteral("P%1").arg(k % Produtos + 1, 6, 10, QLatin1Char('0')));
        wb.write(r + 2, 2, QStringLiteral("Produto %1").arg(k % Produtos + 1));
        wb.write(r + 2, 3, QStringLiteral("UN"));
        // Rows with r divisible by 3 get no lot, so one row in three carries an empty lot cell.
        if (r % 3)
            wb.write(r + 2, 4, QStringLiteral("LT%1").arg(r % 7));
        wb.write(r + 2, 5, QString(QChar(u'A' + r % 3)));
        wb.write(r + 2, 6, QStringLiteral("L%1").arg(k / Produtos + 1, 3, 10, QLatin1Char('0')));
        // Quantities run from 25 to 1250 units at scale 2 in steps of 25, repeating every 50 rows.
        wb.writeNumber(r + 2, 7, Decimal(std::int64_t(r % 50 + 1) * 25, 2));
    }
    wb.save();
    wb.close();
}

// The baseline: the sheet read through the library, the codes resolved from three
// small lookups, the lines inserted through one prepared statement, one commit.
int capturaNua(Database& db, const QString& arquivo, int documento)
{
    Transaction tr(db);
    tr.setLockTimeout(EsperaBloqueio);
    tr.start();
    // Turns a two-column query into a hash from the text in column 1 to the integer key in column
    // 0, so each sheet cell is resolved without going back to the database.
    auto mapa = [&tr](const QString& sql) {
        QHash<QString, int> m;
        Query q(tr, sql);
        q.open();
        while (q.next())
            m.insert(q.value(1).toString(), int(q.value(0).toInteger()));
        return m;
    };
    const auto produtos = mapa("select id_produto, cd_produto from cad_produto");
    const auto apres = mapa("select id_apres_produto, sg_apres_produto from tab_apres_produto");
    const auto padroes = mapa("select id_opcao_tabela, cd_opcao_tabela from tab_opcao_tabela where id_tabela = 51");
    const auto locais = mapa("select id_local_armazena, sg_local_armazena from tab_local_armazena");
    platform::sheet::WorkbookReader r;
    r.open(arquivo);
    // Only the first key comes from the database; every later line takes the next integer locally
    // through id++, so the inserts run no key query of their own.
    int id = ProximoID(tr, "MOV_ARMAZENA_PRO", "ID_ARMAZENA_PRO");
    Query ins(tr, " insert into mov_armazena_pro (id_armazena_pro, id_armazena, id_produto, id_apres_produto, no_lote,"
                  " id_padrao_qualidade, id_local_armazena, qt_armazena_pro, vl_fator_mov) values (:A, :B, :C, :D, :E, :F, :G, :H, -1)");
    ins.prepare();
    int n = 0;
    // Reading stops at the first row with no product code, so the returned count is the number of
    // data rows; main requires it to equal the requested row count.
    for (int linha = 2; !r.cellText(linha, 1).isEmpty(); ++linha) {
        ins.setParam(0, id++);
        ins.setParam(1, documento);
        // QHash::value returns 0 for a code that is not in the map, so an unknown code binds key 0
        // rather than stopping the loop.
        ins.setParam(2, produtos.value(r.cellText(linha, 1)));
        ins.setParam(3, apres.value(r.cellText(linha, 3)));
        ins.setParam(4, r.cellText(linha, 4));
        ins.setParam(5, padroes.value(r.cellText(linha, 5)));
        ins.setParam(6, locais.value(r.cellText(linha, 6)));
        // An empty or non-numeric quantity cell falls back to a default-constructed Decimal before
        // the value is rescaled to two places.
        ins.setParam(7, r.numericValue(linha, 7).value_or(Decimal()).rescaled(2));
        ins.execute();
        ++n;
    }
    r.close();
    tr.commit();
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps a platform the caller already set and otherwise selects offscreen; it must be set
    // before QApplication is constructed, because the platform plugin is chosen then.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Unbuffered stdout makes each round's line appear as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // A non-numeric argument makes atoi return 0.
    const int linhas = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int Rodadas = qEnvironmentVariableIsSet("BENCH_RODADAS") ? qEnvironmentVariableIntValue("BENCH_RODADAS") : 5;

    QTemporaryDir dir;
    const QString banco = dir.filePath("bench.fdb");
    const QString arquivo = dir.filePath("captura.xlsx");
    schema::createDatabase(banco);
    // Two headers per round: round r captures the screen into document 2r+1 and the bare path into
    // 2r+2, so every run writes into its own empty header.
    preenche(banco, 2 * Rodadas);
    escrevePlanilha(arquivo, linhas);

    DefineExecutavel(dir.filePath("orvalenArmazenagem"));
    SessaoUsuario sessao;
    sessao.grupousuario = -1;
    sessao.codusuario = 1;
    sessao.erroconexao = 10;
    DefineSessao(&sessao);
    TfrmMenuPrincipal w;
    w.IBVeltra.setDatabaseName(banco);
    w.IBVeltra.open();
    TdmLookUp lk(w.IBTransaction);
    // The lookup and standard data modules share the window's transaction and are published
    // through globals; those globals are set back to null at the end, before these stack objects
    // are destroyed.
    dmLookUp = &lk;
    TdmPadrao dm(w.IBTransaction);
    dmPadrao = &dm;
    w.resize(1300, 900);
    w.show();
    QCoreApplication::processEvents();
    // Collects the messages the screen shows; viaTela accepts a round only when the single message
    // recorded is the success message.
    RecordingMessages msgs;
    // Replaces the hook that runs the negative-balance list so the list closes at once and nothing
    // waits on it; the hook is reset before exit.
    TfrmListaProdutoEstoqueNegativo::executa = [](TfrmListaProdutoEstoqueNegativo& l) { l.close(); };

    std::vector<double> tela, nu, razoes;
    QElapsedTimer t;
    for (int r = 0; r < Rodadas; ++r) {
        double mTela = 0, mNu = 0;
        auto viaTela = [&] {
            const int documento = 2 * r + 1;
            auto* f = qobject_cast<TfrmCapturaProdutoExcel*>(w.AbreTela(TfrmCapturaProdutoExcel::Nome, [documento] {
                auto* c = new TfrmCapturaProdutoExcel();
                c->iidArmazena = documento;
                c->iidResponsavel = 1;
                c->iidTipoMovEstoque = -1;
                return c;
            }));
            f->feArquivo->setText(arquivo);
            msgs.clear();
            // The timer covers only the click, which performs the whole capture before returning;
            // the event processing that follows falls outside the measurement.
            t.restart();
            f->btnConfirmar->click();
            mTela = double(t.nsecsElapsed()) / 1e6;
            QCoreApplication::processEvents();
            if (msgs.texts() != QStringList{QStringLiteral("Processamento Concluído com Sucesso")}) {
                std::fprintf(stderr, "the capture ended with: %s\n", qPrintable(msgs.texts().join(" | ")));
                std::exit(1);
            }
        };
        auto semTela = [&] {
            t.restart();
            const int n = capturaNua(w.IBVeltra, arquivo, 2 * r + 2);
            mNu = double(t.nsecsElapsed()) / 1e6;
            if (n != linhas)
                std::exit(1);
        };
        // Even rounds run the screen first and odd rounds the bare path first, so neither path
        // always runs on the state the other leaves behind.
        if (r % 2) {
            semTela();
            viaTela();
        } else {
            viaTela();
            semTela();
        }
        tela.push_back(mTela);
        nu.push_back(mNu);
        // Each round's own ratio is kept as well; the median of these ratios is less affected than
        // the ratio of the medians by one slow round that hits only one side.
        razoes.push_back(mTela / mNu);
        std::printf("round %d: capture %.1f ms, bare %.1f ms, ratio %.3f\n", r + 1, mTela, mNu, mTela / mNu);
    }
    std::printf("%d rows, median of %d rounds\n", linhas, Rodadas);
    std::printf("capture screen                      %9.1f ms\n", mediana(tela));
    std::printf("library read + prepared inserts     %9.1f ms   capture/bare %.3f (median of ratios %.3f)\n", mediana(nu),
                mediana(tela) / mediana(nu), mediana(razoes));
    TfrmListaProdutoEstoqueNegativo::executa = nullptr;
    dmPadrao = nullptr;
    dmLookUp = nullptr;
    return 0;
}
