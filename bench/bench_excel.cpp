// Cost of the export dialog behind the Excel button on a large register grid.
//   Export: "Gerar Arquivo" of TfrmParametroExcel on a grid of 100,000 storage
//     locations with three lookup columns (stock type, responsible's name and
//     code) and a numeric column with a mask: the count, the statement run
//     again, the lookups' texts, the gauge, two .xls sheets, auto-fit, save.
//   Bare: the same statement opened by a bare dataset and the same cells written
//     straight through the spreadsheet library (lookup texts from hashes built
//     from the same lists), into the same two sheets.
// Each is run several times on the same database; the medians and their ratio
// are printed. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_excel [rows]

#include "common/Configuracao.h"
#include "db/SchemaInstaller.h"
#include "forms/PlanilhaExcel.h"
#include "forms/UnParametroExcel.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sheet/Workbook.h"
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace platform::db;
using platform::data::DataSet;
using platform::data::DataSource;
using platform::data::Field;

namespace {

// The statement the register screen opens, ordered by description. Both runs use the same
// statement.
const char* Statement = "select * from tab_local_armazena  where 0=0  order by ds_local_armazena";
// The display mask of the numeric column. The bare run converts it with MascaraBrasileira before
// applying it to the cells.
const char* Mascara = "###,##0.0";

// Pairs a dataset field name with its grid title. The nine entries fix the column order for both
// the grid and the bare writer.
struct Coluna {
    const char* campo;
    const char* titulo;
};
// The three "lk" names are lookup fields that exist only in the screen's dataset. The bare run
// fills those columns from hashes instead.
const Coluna Colunas[] = {
    {"SG_LOCAL_ARMAZENA", "Sigla"},      {"DS_LOCAL_ARMAZENA", "Descrição"}, {"lkTipoEstoque", "Tipo de Estoque"},
    {"CD_LOCAL", "Código do Local"},     {"CD_DIVISAO", "Código da Divisão"}, {"CD_SUB_DIVISAO", "Código da Sub-Divisão"},
    {"lkResponsavel", "Responsável"},    {"lkCodigoResponsavel", "Código do Responsável"}, {"VL_VOLUME_MAX", "Volume Máximo"},
};

// Declares the lookups and the mask as on the register screen. It must run before ds.open(). Two
// lookups share ID_RESPONSAVEL to give both the name and the code of one person.
void campos(DataSet& ds, DataSet& tipos, DataSet& pessoas)
{
    ds.addLookupField("lkTipoEstoque", "ID_TP_ESTOQUE", &tipos, "ID_TP_ESTOQUE", "DS_TP_ESTOQUE");
    ds.addLookupField("lkResponsavel", "ID_RESPONSAVEL", &pessoas, "ID_PESSOA", "NM_PESQUISA");
    ds.addLookupField("lkCodigoResponsavel", "ID_RESPONSAVEL", &pessoas, "ID_PESSOA", "CD_PESSOA");
    ds.declareField("VL_VOLUME_MAX").setDisplayFormat(QString::fromLatin1(Mascara));
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Builds a key-to-text hash from a list that is already open. Rows are walked from last to first,
// so with a repeated key the insert of the first row comes last and wins.
QHash<qint64, QString> textos(DataSet& lista, const char* chave, const char* texto)
{
    QHash<qint64, QString> h;
    const Field& k = lista.fieldByName(QString::fromLatin1(chave));
    const Field& t = lista.fieldByName(QString::fromLatin1(texto));
    for (int r = lista.recordCount() - 1; r >= 0; --r)
        h.insert(lista.valueAt(r, k).toInteger(), lista.valueAt(r, t).toString());
    return h;
}

// The bare run: the statement, then the cells straight into the workbook.
void direto(Transaction& tr, DataSet& tipos, DataSet& pessoas, const QString& arquivo, int linhas)
{
    DataSet ds(tr, QString::fromLatin1(Statement));
    ds.open();
    // A row count different from the one inserted ends the process, since a shorter run would not
    // be a fair comparison.
    if (ds.recordCount() != linhas)
        std::exit(1);
    const QHash<qint64, QString> tipo = textos(tipos, "ID_TP_ESTOQUE", "DS_TP_ESTOQUE");
    const QHash<qint64, QString> nome = textos(pessoas, "ID_PESSOA", "NM_PESQUISA");
    const QHash<qint64, QString> codigo = textos(pessoas, "ID_PESSOA", "CD_PESSOA");
    // f[2], f[6] and f[7] name the lookup columns, which this dataset lacks. Those three are never
    // dereferenced below.
    const Field* f[9];
    for (int c = 0; c < 9; ++c)
        f[c] = ds.findField(QString::fromLatin1(Colunas[c].campo));
    const Field& idTipo = ds.fieldByName("ID_TP_ESTOQUE");
    const Field& idResp = ds.fieldByName("ID_RESPONSAVEL");
    const QString formato = PlanilhaExcel::MascaraBrasileira(QString::fromLatin1(Mascara));
    // The old file is removed, then a workbook with one sheet is saved under the name, so the
    // final save() writes to that path.
    QFile::remove(arquivo);
    platform::sheet::Workbook book;
    book.add();
    book.saveAs(arquivo);
    // Row 1 of each sheet holds the bold titles. Rows and columns count from 1.
    const auto cabecalho = [&] {
        for (int c = 0; c < 9; ++c) {
            book.setBold(1, c + 1);
            book.write(1, c + 1, QString::fromUtf8(Colunas[c].titulo));
        }
    };
    cabecalho();
    int linha = 2;
    for (int r = 0; r < linhas; ++r) {
        // When a sheet is full, it is auto-fitted, a new sheet is added with the header again, and
        // writing restarts at row 2.
        if (linha > book.maxRows()) {
            book.autoFit();
            book.addSheet();
            cabecalho();
            linha = 2;
        }
        const qint64 t = ds.valueAt(r, idTipo).toInteger();
        const qint64 p = ds.valueAt(r, idResp).toInteger();
        // The leading apostrophe makes the spreadsheet keep the value as text, so codes such as
        // "007" keep their zeros.
        book.write(linha, 1, QLatin1Char('\'') + ds.valueAt(r, *f[0]).toString());
        book.write(linha, 2, QLatin1Char('\'') + ds.valueAt(r, *f[1]).toString());
        // A key missing from the hash writes an empty text, since QHash::value returns a
        // default-constructed string.
        book.write(linha, 3, QLatin1Char('\'') + tipo.value(t));
        book.write(linha, 4, QLatin1Char('\'') + ds.valueAt(r, *f[3]).toString());
        book.write(linha, 5, QLatin1Char('\'') + ds.valueAt(r, *f[4]).toString());
        book.write(linha, 6, QLatin1Char('\'') + ds.valueAt(r, *f[5]).toString());
        book.write(linha, 7, QLatin1Char('\'') + nome.value(p));
        book.write(linha, 8, QLatin1Char('\'') + codigo.value(p));
        // The numeric column is written as a number with the converted mask, not as text.
        book.setNumberFormat(linha, 9, formato);
        book.writeNumber(linha, 9, ds.valueAt(r, *f[8]).toDecimal());
        ++linha;
    }
    book.autoFit();
    book.save();
    book.close();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The first argument sets the number of storage locations, with 100,000 as the default. Rounds
    // come from BENCH_RODADAS, with 5 as the default.
    const int linhas = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int Rodadas = qEnvironmentVariableIsSet("BENCH_RODADAS") ? qEnvironmentVariableIntValue("BENCH_RODADAS") : 5;
    // Each location's responsible is 1 + i % 2000, so every one of the 2,000 people is referenced.
    const int Pessoas = 2000;

    QTemporaryDir dir;
    const QString banco = dir.filePath("bench.fdb");
    schema::createDatabase(banco);
    {
        Database db(banco);
        db.open();
        Transaction tr(db);
        Query pessoa(tr, "insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (:ID, :CD, :NM, :NM)");
        for (int i = 1; i <= Pessoas; ++i) {
            pessoa.setParam("ID", i);
            pessoa.setParam("CD", QString::number(100000 + i));
            pessoa.setParam("NM", QStringLiteral("RESPONSAVEL %1").arg(i, 5, 10, QLatin1Char('0')));
            pessoa.execute();
        }
        Query ins(tr, "insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE,"
                      " CD_LOCAL, CD_DIVISAO, CD_SUB_DIVISAO, ID_RESPONSAVEL, VL_VOLUME_MAX)"
                      " values (:ID, :SG, :DS, :TP, :L, :D, :S, :R, :V)");
        for (int i = 1; i <= linhas; ++i) {
            ins.setParam("ID", i);
            ins.setParam("SG", QStringLiteral("L%1").arg(i, 6, 10, QLatin1Char('0')));
            // Multiplying by 7919 modulo the row count scatters the descriptions, so ordering by
            // description is not the insert order. With 100,000 rows, i = 13 gives 102,947 %
            // 100,000 = 2947, so "Local de armazenagem 002947".
            ins.setParam("DS", QStringLiteral("Local de armazenagem %1").arg((i * 7919) % linhas, 6, 10, QLatin1Char('0')));
            ins.setParam("TP", 1 + i % 6);
            ins.setParam("L", QStringLiteral("%1").arg(i % 100, 3, 10, QLatin1Char('0')));
            ins.setParam("D", QStringLiteral("%1").arg(i % 37, 3, 10, QLatin1Char('0')));
            ins.setParam("S", QStringLiteral("%1").arg(i % 11, 3, 10, QLatin1Char('0')));
            ins.setParam("R", 1 + i % Pessoas);
            // The volume is i % 5000 followed by ".5", so i = 7 gives 7.5.
            ins.setParam("V", *Decimal::parse(QStringLiteral("%1.5").arg(i % 5000)));
            ins.execute();
        }
        tr.commit();
    }

    DefineExecutavel(dir.filePath("orvalenArmazenagem"));
    // Replaces the hook that opens the generated file with one that only reports success, so
    // nothing is launched during the timing.
    PlanilhaExcel::abreArquivo = [](const QString&) { return true; };
    Database db(banco);
    db.open();
    // One transaction serves both runs. The two lookup lists are reopened after each commit below.
    Transaction tr(db);
    DataSet tipos(tr, "select id_tp_estoque, ds_tp_estoque from tab_tp_estoque order by ds_tp_estoque");
    DataSet pessoas(tr, "select id_pessoa, cd_pessoa, nm_pessoa, nm_pesquisa from cad_pessoa order by nm_pesquisa");
    tipos.open();
    pessoas.open();

    std::vector<double> exporta, bare;
    const QString arquivoDireto = dir.filePath("direto.xls");
    // One export-to-bare ratio per round, taken from the two timings of that round.
    std::vector<double> razoes;
    // The two alternate which goes first, so that neither always meets a warm cache or a busy machine.
    const auto rodaDireto = [&] {
        QElapsedTimer t;
        t.start();
        direto(tr, tipos, pessoas, arquivoDireto, linhas);
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
        tr.commit();
        tipos.open();
        pessoas.open();
    };
    for (int r = 0; r < Rodadas; ++r) {
        if (r % 2)
            rodaDireto();
        {
            // The register screen as it stands when the button is pressed: its dataset open, its grid.
            QWidget form;
            // Rebuilds the register screen's state on every round. The grid is a child of the form
            // and goes with it at the end of the block.
            DataSet ds(tr, QString::fromLatin1(Statement));
            campos(ds, tipos, pessoas);
            DataSource src;
            src.setDataSet(&ds);
            auto* grade = new platform::widgets::DBGrid(&form);
            grade->setObjectName("DBGrid1");
            grade->setDataSource(&src);
            for (const Coluna& c : Colunas)
                grade->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo));
            ds.open();
            // Any error the dialog reports is printed and ends the process, so a failed export
            // never counts as a timing.
            TfrmParametroExcel dlg(&form, &src, [](const QString& m) {
                std::fprintf(stderr, "%s\n", qPrintable(m));
                std::exit(1);
            });
            dlg.mskNomeArquivo->setText("Locais");
            QElapsedTimer t;
            t.start();
            // Only the button's handler is timed; building the form and opening its dataset are
            // not.
            dlg.btnGerarArquivoClick();
            exporta.push_back(double(t.nsecsElapsed()) / 1e6);
            // The export writes to PastaExcel() under the name typed into the dialog.
            if (!QFileInfo::exists(PlanilhaExcel::PastaExcel() + "/Locais.xls"))
                return 1;
        }
        tr.commit();
        tipos.open();
        pessoas.open();
        if (r % 2 == 0)
            rodaDireto();
        razoes.push_back(exporta.back() / bare.back());
        // With BENCH_ETAPAS set, each round's two timings are printed as well as the medians.
        if (qEnvironmentVariableIsSet("BENCH_ETAPAS"))
            std::printf("  export %.1f, bare %.1f ms\n", exporta.back(), bare.back());
    }
    const double me = mediana(exporta), mb = mediana(bare);
    std::printf("rows %d, median of %d runs\n", linhas, Rodadas);
    std::printf("export dialog (Gerar Arquivo)              %9.1f ms\n", me);
    // Both the ratio of the medians and the median of the per-round ratios are printed. The second
    // is less affected by a round where the machine was busy.
    std::printf("bare dataset + cells through the library  %9.1f ms   export/bare %.3f (median of the rounds' ratios %.3f)\n", mb,
                me / mb, mediana(razoes));
    std::printf("files: %lld and %lld bytes\n", qint64(QFileInfo(PlanilhaExcel::PastaExcel() + "/Locais.xls").size()),
                qint64(QFileInfo(arquivoDireto).size()));
    return 0;
}
