// The toolbar's Excel button: the export dialog copies the active screen's table
// grid into an .xls workbook in the folder "Excel" beside the program, read back
// here by xlrd (an independent reader).
#include "support/JanelaDeTeste.h"

#include "forms/PlanilhaExcel.h"
#include "forms/UnParametroExcel.h"
#include "movements/TfrmLancamentoMovimento.h"
#include "movements/TfrmProdutoMovimento.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmErroSistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using platform::data::DataSet;
using platform::db::Value;
using platform::widgets::RecordingMessages;

namespace {

// Every sheet of an .xls: name and rows; per cell its value, kind ("s" text,
// "n" number), bold and number format.
const char* XlsDump = R"PY(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = []
for s in book.sheets():
    rows = []
    for r in range(s.nrows):
        row = []
        for c in range(s.ncols):
            cell = s.cell(r, c)
            xf = book.xf_list[cell.xf_index]
            kind = {0: "e", 1: "s", 2: "n", 3: "d", 4: "b", 5: "e", 6: "e"}[cell.ctype]
            row.append({"v": cell.value if kind != "e" else None, "t": kind,
                        "b": book.font_list[xf.font_index].bold == 1,
                        "f": book.format_map[xf.format_key].format_str})
        rows.append(row)
    out.append({"name": s.name, "rows": rows})
print(json.dumps(out))
)PY";

// Runs XlsDump under python3 with the workbook path as its argument and parses the printed JSON
// into one object per sheet; on timeout or a nonzero exit it logs the script's stderr and returns
// an empty array, so the callers' size comparisons then fail.
QJsonArray planilhas(const QString& arquivo)
{
    // findExecutable with an explicit path list searches only /usr/bin; when nothing is found
    // there, the bare name is passed and QProcess resolves it through PATH.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    QProcess p;
    p.start(python.isEmpty() ? QStringLiteral("python3") : python, {QStringLiteral("-c"), QString::fromLatin1(XlsDump), arquivo});
    // waitForFinished takes milliseconds, so the reader gets up to five minutes; the 70000-row
    // workbook in maisLinhasQueUmaFolha goes through the same path.
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    // Output that is not valid JSON gives a null document, whose array() is empty, so it ends up
    // like the failure branch.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The sheet index is zero-based, but row and column are one-based as in a spreadsheet; for example
// celula(sheets, 0, 1, 1) is the first heading cell of the first sheet. Grid columns from
// columnOfField are zero-based, which is why callers add 1.
QJsonObject celula(const QJsonArray& sheets, int folha, int linha, int coluna)
{
    return sheets[folha].toObject()["rows"].toArray()[linha - 1].toArray()[coluna - 1].toObject();
}

} // namespace

// Hooks installed in initTestCase replace the warning window, the dialog's execution and the
// shell's file opening with recorders, so each case checks avisos, abertos and dialogo instead of
// real windows or programs.
class TestExportaExcel : public QObject, public JanelaDeTeste {
    Q_OBJECT

    QStringList avisos;   // what the warning window showed
    // Every path handed to PlanilhaExcel::abreArquivo, in the form it was passed (native
    // separators).
    QStringList abertos;  // files the shell was asked to open
    // The value the abreArquivo hook returns; false stands for "no application opened the file".
    // init sets it back to true.
    bool shellAbre = true;
    // Replaced in init, so each case gets a new temporary folder and the previous QTemporaryDir
    // removes its own folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> programa; // the program folder of each case
    // A QPointer becomes null once the dialog is destroyed, which is what cadastroDeApresentacoes
    // checks after Esc and what cleanup relies on before it closes a dialog that is left open.
    QPointer<TfrmParametroExcel> dialogo;

    // Cases that insert rows through this also register a qScopeGuard that deletes them, so data
    // does not leak into later cases.
    void outra(const QString& sql) { fx->execElsewhere(sql); }
    template <typename T> T* ativa()
    {
        // Processes pending events first so that a screen opened just before by ExecutaMenu or a
        // button is already the active sub-window; returns null when no sub-window is active or
        // its widget is not a T.
        QCoreApplication::processEvents();
        return w->mdi->activeSubWindow() ? qobject_cast<T*>(w->mdi->activeSubWindow()->widget()) : nullptr;
    }
    // Closes every MDI sub-window so the next case starts with no screen open.
    void fechaTelas()
    {
        for (QMdiSubWindow* sub : w->mdi->subWindowList())
            sub->close();
        // Two passes, so that events posted while the first close events are handled are also
        // processed before the next case begins.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The "Excel" folder inside this case's program folder; it may not exist, and several cases
    // assert that it was never created.
    QString pastaExcel() const { return programa->filePath(QStringLiteral("Excel")); }
    // The Excel button on the active screen; the dialog stays open for the case.
    TfrmParametroExcel* excel()
    {
        // The button goes through the executa hook, which stores the dialog in dialogo and shows
        // it without blocking, so the pointer is available at once; it stays null if no dialog was
        // created.
        w->bttExcelClick();
        return dialogo.data();
    }
    // "Gerar Arquivo" with a name, as typed; the dialog is closed afterwards.
    void gera(const QString& nome)
    {
        // QVERIFY returns from gera itself, not from the calling case, so callers then see a
        // failure that is already recorded.
        TfrmParametroExcel* f = excel();
        QVERIFY(f);
        // The name is set before Gerar Arquivo because the generation reads it from this field.
        f->mskNomeArquivo->setText(nome);
        f->btnGerarArquivo->click();
        // Closing after generating means the messages recorded during the click are already in
        // place when gera returns.
        f->BitBtn1->click();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        // Builds the main window once for every case; cleanupTestCase takes it down.
        montaJanela(QSize(1100, 750));
        // Errors reported through the application's handler end up in avisos instead of a modal
        // window, and the window is shown and closed at once.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) {
            f.show();
            avisos << f.errooriginal;
            f.close();
        };
        // Shows the export dialog without a modal loop, so the test can fill it in and click its
        // buttons.
        TfrmParametroExcel::executa = [this](TfrmParametroExcel& f) {
            dialogo = &f;
            f.show();
        };
        // Nothing is launched: the path is recorded and the result depends on shellAbre.
        PlanilhaExcel::abreArquivo = [this](const QString& arquivo) {
            abertos << arquivo;
            return shellAbre;
        };
        // Only person 1 is a supplier; both search names, in upper case, are what colunasDeLookup
        // expects in the responsible column.
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_FORNECEDOR) values (1, '1', 'Ana Souza', 'ANA SOUZA', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (2, '2', 'Bruno Lima', 'BRUNO LIMA')");
        // The sigla "007" has leading zeros, so it shows whether the export keeps text as text
        // instead of turning it into the number 7.
        outra("insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (1, '007', 'Agente')");
        outra("insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (2, 'CX', 'Caixa')");
        outra("insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (3, 'UN', 'Unidade')");
    }
    void init()
    {
        // Per-case state is reset here, and so are the hooks' outputs that cases compare against.
        avisos.clear();
        abertos.clear();
        shellAbre = true;
        // Each case has a program folder of its own, so that "nothing written" can be seen.
        programa = std::make_unique<QTemporaryDir>();
        // Puts the program path inside the temporary folder, so the Excel folder and the screens'
        // INI are created there, not beside the real test binary.
        DefineExecutavel(programa->filePath(QStringLiteral("orvalenArmazenagem")));
    }
    void cleanup()
    {
        // gera closes the dialog itself, but cases that only call excel() can leave it open.
        if (dialogo)
            dialogo->close();
        fechaTelas();
    }
    void cleanupTestCase()
    {
        // Clears the hooks before teardown because their lambdas capture this and must not outlive
        // the test object.
        TfrmClassePrincipal::mostraAviso = nullptr;
        TfrmParametroExcel::executa = nullptr;
        PlanilhaExcel::abreArquivo = nullptr;
        desmontaJanela();
    }

    // Captions and expected proposals: the text before the first dash, with the spaces around it
    // removed; for example "Produtos da Entrada  - NF - 123" gives "Produtos da Entrada", dropping
    // both spaces before the dash.
    void nomeProposto_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("nome");
        QTest::newRow("register") << "Locais de Armazenagem - Cadastro" << "Locais de Armazenagem";
        QTest::newRow("no dash") << "Motivos de Movimento" << "Motivos de Movimento";
        QTest::newRow("first dash") << "Produtos da Entrada  - NF - 123" << "Produtos da Entrada";
    }
    void nomeProposto()
    {
        QFETCH(QString, caption);
        QFETCH(QString, nome);
        QCOMPARE(TfrmParametroExcel::NomeProposto(caption), nome);
    }

    // The presentations register: a BIFF8 file, bold titles in the grid's order,
    // "007" stays the text 007, one row per record; the file is opened.
    void cadastroDeApresentacoes()
    {
        // Records message boxes instead of showing them; an empty recorder afterwards means no
        // message appeared.
        RecordingMessages msgs;
        w->ExecutaMenu("ApresentaesdoProduto1Click");
        QVERIFY(ativa<QWidget>());
        // Loads every record; without it the register opens empty, as semRegistros relies on.
        w->bttMostrarTodosClick();
        TfrmParametroExcel* f = excel();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Exporta Dados para o Excel"));
        // The proposed file name is the caption with " - Cadastro" removed, as in the "register"
        // row of nomeProposto.
        QCOMPARE(f->mskNomeArquivo->text(), QString("Apresentações do Produto"));
        f->btnGerarArquivo->click();
        QVERIFY2(msgs.isEmpty() && avisos.isEmpty(), qPrintable((msgs.texts() + avisos).join("; ")));
        const QString arquivo = pastaExcel() + "/Apresentações do Produto.xls";
        // The shell is asked to open exactly one file, the one just written, in native separators.
        QCOMPARE(abertos, QStringList{QDir::toNativeSeparators(arquivo)});
        QFile file(arquivo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must start with this fixed eight-byte signature before xlrd reads its contents.
        QCOMPARE(file.read(8), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
        const QJsonArray sheets = planilhas(arquivo);
        QCOMPARE(sheets.size(), 1);
        const QJsonArray rows = sheets[0].toObject()["rows"].toArray();
        // One heading row plus the three seeded presentations.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(celula(sheets, 0, 1, 1)["v"].toString(), QString("Sigla"));
        QCOMPARE(celula(sheets, 0, 1, 2)["v"].toString(), QString("Descrição"));
        QVERIFY(celula(sheets, 0, 1, 1)["b"].toBool());
        QVERIFY(celula(sheets, 0, 1, 2)["b"].toBool());
        QVERIFY(!celula(sheets, 0, 2, 1)["b"].toBool());
        // In the screen's order (by description): Agente, Caixa, Unidade.
        QCOMPARE(celula(sheets, 0, 2, 1)["v"].toString(), QString("007"));
        // Kind "s" means that xlrd found a text cell, so the leading zeros of "007" were kept.
        QCOMPARE(celula(sheets, 0, 2, 1)["t"].toString(), QString("s"));
        QCOMPARE(celula(sheets, 0, 3, 2)["v"].toString(), QString("Caixa"));
        QCOMPARE(celula(sheets, 0, 4, 1)["v"].toString(), QString("UN"));
        // Esc closes the dialog, which goes away.
        QTest::keyClick(f, Qt::Key_Escape);
        // Processing events, then the deferred deletions, lets a deleteLater on the dialog run,
        // after which the QPointer reads null.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialogo.isNull());
    }

    // Lookup columns export the texts their lists show.
    void colunasDeLookup()
    {
        RecordingMessages msgs;
        // Two storage places that point to stock types 1 and 2 and to responsibles 1 and 2, the
        // persons seeded in initTestCase.
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
              " values (1, 'L1', 'Local 1', 1, 1)");
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
              " values (2, 'L2', 'Local 2', 2, 2)");
        // The guard deletes the places when the case leaves, including through an early return
        // from a failed QVERIFY.
        auto limpa = qScopeGuard([this] { outra("delete from TAB_LOCAL_ARMAZENA"); });
        // The stock type descriptions are read from the database, so the case does not depend on
        // the exact text of those rows.
        const QString tipo1 = fx->valueElsewhere("select DS_TP_ESTOQUE from TAB_TP_ESTOQUE where ID_TP_ESTOQUE = 1").toString();
        const QString tipo2 = fx->valueElsewhere("select DS_TP_ESTOQUE from TAB_TP_ESTOQUE where ID_TP_ESTOQUE = 2").toString();
        QVERIFY(!tipo1.isEmpty() && !tipo2.isEmpty());
        w->ExecutaMenu("LocaisdeArmazenagem1Click");
        w->bttMostrarTodosClick();
        auto* grade = w->mdi->currentSubWindow()->widget()->findChild<platform::widgets::DBGrid*>("DBGrid1");
        QVERIFY(grade);
        // The columns are looked up by field, so the checks follow the grid's column order
        // whatever it is.
        const int colTipo = grade->columnOfField("lkTipoEstoque");
        const int colResp = grade->columnOfField("lkResponsavel");
        // The grid itself shows the looked-up text before export, which the file must then match.
        QCOMPARE(grade->cellText(0, colTipo), tipo1);
        gera("Locais");
        QVERIFY2(msgs.isEmpty() && avisos.isEmpty(), qPrintable((msgs.texts() + avisos).join("; ")));
        const QJsonArray sheets = planilhas(pastaExcel() + "/Locais.xls");
        // A heading row plus the two places.
        QCOMPARE(sheets[0].toObject()["rows"].toArray().size(), 3);
        QCOMPARE(celula(sheets, 0, 1, colTipo + 1)["v"].toString(), QString("Tipo de Estoque"));
        QCOMPARE(celula(sheets, 0, 2, colTipo + 1)["v"].toString(), tipo1);
        QCOMPARE(celula(sheets, 0, 2, colTipo + 1)["t"].toString(), QString("s"));
        QCOMPARE(celula(sheets, 0, 3, colTipo + 1)["v"].toString(), tipo2);
        // The responsible column holds the upper-case search name (NM_PESQUISA), not NM_PESSOA.
        QCOMPARE(celula(sheets, 0, 2, colResp + 1)["v"].toString(), QString("ANA SOUZA"));
        QCOMPARE(celula(sheets, 0, 3, colResp + 1)["v"].toString(), QString("BRUNO LIMA"));
        QCOMPARE(celula(sheets, 0, 3, colResp + 1)["v"].toString(), grade->cellText(1, colResp));
    }

    void semRegistros()
    {
        RecordingMessages msgs;
        w->ExecutaMenu("ApresentaesdoProduto1Click"); // opens empty
        gera("Vazio");
        // With no rows the export stops at this message: no file is written and nothing is opened.
        QCOMPARE(msgs.texts(), QStringList{"Não foi encontrado nenhum registro para geração do arquivo."});
        QVERIFY(!QFileInfo::exists(pastaExcel() + "/Vazio.xls"));
        QVERIFY(abertos.isEmpty());
    }

    // A folder with the file's name is not deleted: the message, the folder as it was.
    void nomeOcupadoPorPasta()
    {
        RecordingMessages msgs;
        // A folder, with a file inside it, takes the exact path that the workbook would have.
        QVERIFY(QDir().mkpath(pastaExcel() + "/Ocupado.xls"));
        QFile dentro(pastaExcel() + "/Ocupado.xls/dentro.txt");
        QVERIFY(dentro.open(QIODevice::WriteOnly));
        dentro.write("fica");
        dentro.close();
        w->ExecutaMenu("ApresentaesdoProduto1Click");
        w->bttMostrarTodosClick();
        gera("Ocupado");
        // The message names the file without its extension.
        QCOMPARE(msgs.texts(), QStringList{"Não foi possivel deletar o arquivo Ocupado\nFeche este arquivo caso esteja em uso."});
        QCOMPARE(msgs.messages().first().icon, platform::widgets::Messages::Icon::Warning);
        // The folder and its content survive unchanged.
        QVERIFY(QFileInfo(pastaExcel() + "/Ocupado.xls").isDir());
        QVERIFY(dentro.open(QIODevice::ReadOnly));
        QCOMPARE(dentro.readAll(), QByteArray("fica"));
        QVERIFY(abertos.isEmpty());
        QVERIFY(avisos.isEmpty());
    }

    void nomeInvalido_data()
    {
        QTest::addColumn<QString>("nome");
        // Each row tries a different way out of a plain file name: leaving the folder, no name at
        // all, only blanks, a subfolder, a drive prefix, a backslash, a wildcard and a device
        // name.
        QTest::newRow("parent") << "../fora";
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("subfolder") << "a/b";
        QTest::newRow("drive") << "C:x";
        QTest::newRow("backslash") << "P\\01";
        QTest::newRow("star") << "x*y";
        QTest::newRow("device") << "nul";
    }
    // Refused before anything is created, deleted or written.
    void nomeInvalido()
    {
        QFETCH(QString, nome);
        RecordingMessages msgs;
        w->ExecutaMenu("ApresentaesdoProduto1Click");
        w->bttMostrarTodosClick();
        gera(nome);
        // The message repeats the name exactly as typed, blanks included.
        QCOMPARE(msgs.texts(), QStringList{"Nome de arquivo inválido: " + nome});
        QCOMPARE(msgs.messages().first().icon, platform::widgets::Messages::Icon::Warning);
        // The check runs before the Excel folder is even created.
        QVERIFY(!QFileInfo::exists(pastaExcel()));
        // Only the screens' layout INI is there; nothing beside the program folder either.
        QCOMPARE(QDir(programa->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"orvalenArmazenagem.ini"});
        // The "parent" row would have written one level above the program folder.
        QVERIFY(!QFileInfo::exists(programa->path() + "/../fora.xls"));
        QVERIFY(abertos.isEmpty());
    }

    // A folder that cannot be created goes to the application's handler; nothing is written.
    void pastaNaoCriada()
    {
        RecordingMessages msgs;
        // A plain file called "Excel" makes it impossible to create the folder there.
        QFile ocupa(pastaExcel()); // a file where the folder should be
        QVERIFY(ocupa.open(QIODevice::WriteOnly));
        ocupa.close();
        w->ExecutaMenu("ApresentaesdoProduto1Click");
        w->bttMostrarTodosClick();
        gera("Qualquer");
        // This failure goes through mostraAviso, so it shows up in avisos and not in the message
        // recorder.
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().contains("Não pode ser Criado o Diretório " + QDir::toNativeSeparators(programa->path()) + QDir::separator() + "Excel"),
                 qPrintable(avisos.first()));
        // The blocking file stays as a file.
        QVERIFY(QFileInfo(pastaExcel()).isFile());
        QVERIFY(abertos.isEmpty());
    }

    // No application opens the file: the user is told where it is.
    void semAplicativoParaAbrir()
    {
        RecordingMessages msgs;
        // The shell hook now reports that no application opened the file.
        shellAbre = false;
        w->ExecutaMenu("ApresentaesdoProduto1Click");
        w->bttMostrarTodosClick();
        gera("Apresentacoes");
        // The message gives the folder in native separators, ending with a separator.
        QCOMPARE(msgs.texts(), QStringList{"A planilha foi gerada na pasta: " + QDir::toNativeSeparators(pastaExcel()) + QDir::separator()});
        QVERIFY(QFileInfo::exists(pastaExcel() + "/Apresentacoes.xls"));
    }

    // More rows than an .xls sheet holds go on in a second sheet under the same headings.
    void maisLinhasQueUmaFolha()
    {
        RecordingMessages msgs;
        // A cross join of five digit tables, where e runs 0 to 6, gives 10·10·10·10·7 = 70000 rows
        // with ids from 1 (all zeros) to 1+9+90+900+9000+60000 = 70000; each description pads the
        // id to five digits, for example "Motivo 00001".
        outra("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV)"
              " select 1 + a.x + 10 * b.x + 100 * c.x + 1000 * d.x + 10000 * e.x,"
              " 'Motivo ' || lpad(1 + a.x + 10 * b.x + 100 * c.x + 1000 * d.x + 10000 * e.x, 5, '0'), 'E'"
              " from (select 0 x from rdb$database union all select 1 from rdb$database union all select 2 from rdb$database"
              " union all select 3 from rdb$database union all select 4 from rdb$database union all select 5 from rdb$database"
              " union all select 6 from rdb$database union all select 7 from rdb$database union all select 8 from rdb$database"
              " union all select 9 from rdb$database) a,"
              " (select 0 x from rdb$database union all select 1 from rdb$database union all select 2 from rdb$database"
              " union all select 3 from rdb$database union all select 4 from rdb$database union all select 5 from rdb$database"
              " union all select 6 from rdb$database union all select 7 from rdb$database union all select 8 from rdb$database"
              " union all select 9 from rdb$database) b,"
              " (select 0 x from rdb$database union all select 1 from rdb$database union all select 2 from rdb$database"
              " union all select 3 from rdb$database union all select 4 from rdb$database union all select 5 from rdb$database"
              " union all select 6 from rdb$database union all select 7 from rdb$database union all select 8 from rdb$database"
              " union all select 9 from rdb$database) c,"
              " (select 0 x from rdb$database union all select 1 from rdb$database union all select 2 from rdb$database"
              " union all select 3 from rdb$database union all select 4 from rdb$database union all select 5 from rdb$database"
              " union all select 6 from rdb$database union all select 7 from rdb$database union all select 8 from rdb$database"
              " union all select 9 from rdb$database) d,"
              " (select 0 x from rdb$database union all select 1 from rdb$database union all select 2 from rdb$database"
              " union all select 3 from rdb$database union all select 4 from rdb$database union all select 5 from rdb$database"
              " union all select 6 from rdb$database) e");
        // The guard removes all 70000 motives when the case ends.
        auto limpa = qScopeGuard([this] { outra("delete from TAB_MOTIVO_MOV"); });
        // Confirms that the generator produced exactly 70000 rows before exporting.
        QCOMPARE(fx->valueElsewhere("select count(*) from TAB_MOTIVO_MOV").toInteger(), qint64(70000));
        w->ExecutaMenu("MotivosdeMovimento1Click");
        w->bttMostrarTodosClick();
        gera("Motivos");
        QVERIFY2(msgs.isEmpty() && avisos.isEmpty(), qPrintable((msgs.texts() + avisos).join("; ")));
        const QJsonArray sheets = planilhas(pastaExcel() + "/Motivos.xls");
        QCOMPARE(sheets.size(), 2);
        QSet<QString> vistos;
        int linhas = 0;
        for (int s = 0; s < 2; ++s) {
            const QJsonArray rows = sheets[s].toObject()["rows"].toArray();
            // The first sheet holds the heading plus 65535 records (65536 rows); the remaining
            // 70000 - 65535 = 4465 records plus the heading make 4466 rows on the second.
            QCOMPARE(rows.size(), s == 0 ? 65536 : 70000 - 65535 + 1);
            // Each sheet repeats the bold heading.
            QCOMPARE(celula(sheets, s, 1, 1)["v"].toString(), QString("Descrição do Motivo"));
            QVERIFY(celula(sheets, s, 1, 1)["b"].toBool());
            for (int r = 1; r < rows.size(); ++r) {
                vistos.insert(rows[r].toArray()[0].toObject()["v"].toString());
                ++linhas;
            }
        }
        QCOMPARE(linhas, 70000);
        // With 70000 data rows counted and 70000 distinct descriptions, no record is repeated
        // across the sheets or lost between them.
        QCOMPARE(vistos.size(), 70000);
        QVERIFY(vistos.contains("Motivo 00001") && vistos.contains("Motivo 70000"));
    }

    // The routine for a screen's own sheet: the query first, the named sheet, the
    // headings, numbers as numbers, dates as dates, totals, the completion
    // message, the file opened; no rows: the message and no file at all.
    void rotinaDeUmaInstancia()
    {
        RecordingMessages msgs;
        // The :ate parameter sets how many presentations the query returns; it is 0 first, which
        // returns no rows.
        DataSet consulta(w->IBTransaction, "select ID_APRES_PRODUTO, SG_APRES_PRODUTO from TAB_APRES_PRODUTO where ID_APRES_PRODUTO <= :ate order by 1");
        consulta.setParam("ate", 0);
        PlanilhaExcel::Instancia i;
        i.nome = "Rotina";
        // This extension gives an .xlsx file, which openpyxl reads back below.
        i.extensao = ".xlsx";
        i.nomePlanilha = "Apresentações";
        i.titulo = "Apresentações do produto";
        i.cabecalhos = QStringList{"Código", "Sigla", "Data"};
        i.consulta = &consulta;
        // Called once for each record of the query; each call writes that row's cells from left to
        // right.
        i.linha = [](PlanilhaExcel& p, DataSet& d) {
            p.Numero(d.fieldByName("ID_APRES_PRODUTO").asDecimal(), "###.##0,00");
            p.Texto(d.fieldByName("SG_APRES_PRODUTO").asString());
            p.Data(QDate(2026, 12, 1));
        };
        // Written after the data rows: a new line, an empty first cell, the text "Total", then the
        // end of the line.
        i.totais = [](PlanilhaExcel& p) {
            p.NovaLinha();
            p.Vazio();
            p.Escreve("Total");
            p.FimLinha();
        };
        i.mensagemSemDados = "Nenhuma apresentação.";
        i.mensagemConclusao = "A planilha foi gerada na pasta: " + PlanilhaExcel::PastaExcel() + QDir::separator();
        // With no rows Gera returns false and shows mensagemSemDados, and not even the Excel
        // folder is created.
        QVERIFY(!PlanilhaExcel::Gera(i));
        QCOMPARE(msgs.texts(), QStringList{"Nenhuma apresentação."});
        QVERIFY(!QFileInfo::exists(pastaExcel()));
        msgs.clear();
        // The query is closed before the parameter changes, so that Gera runs it again with ate =
        // 2, which gives ids 1 and 2.
        consulta.close();
        consulta.setParam("ate", 2);
        shellAbre = false;
        // The shell hook reports failure, yet Gera still succeeds.
        QVERIFY(PlanilhaExcel::Gera(i));
        // Shown once, though the shell opened nothing.
        QCOMPARE(msgs.texts(), QStringList{i.mensagemConclusao});
        // Gera asks the shell to open the file under its name plus extension, in native
        // separators.
        QCOMPARE(abertos, QStringList{QDir::toNativeSeparators(pastaExcel() + "/Rotina.xlsx")});
        QProcess p;
        // Prints the sheet title, then every row as value:type:bold for each cell, separated by
        // "|".
        p.start(QStandardPaths::findExecutable("python3", {"/usr/bin"}),
                {"-c", "import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                       "print(ws.title)\nfor r in ws.iter_rows():\n    print('|'.join('%s:%s:%s' % (c.value, c.data_type, c.font.b) for c in r))",
                 pastaExcel() + "/Rotina.xlsx"});
        QVERIFY(p.waitForFinished(60000));
        const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split('\n');
        // The headings are bold text, the ids are numbers, "007" stays text, the fixed date reads
        // back as a date cell, and the empty cells of the totals row come back as None.
        QCOMPARE(linhas, (QStringList{"Apresentações", "Código:s:True|Sigla:s:True|Data:s:True",
                                      "1:n:False|007:s:False|2026-12-01 00:00:00:d:False",
                                      "2:n:False|CX:s:False|2026-12-01 00:00:00:d:False",
                                      "None:n:False|Total:s:False|None:n:False"}));
    }

    // The entry line screen: its statement has the :idArmazena parameter. The
    // quantity (NUMERIC) carries the quantity mask in Brazilian notation.
    void telaComParametros()
    {
        RecordingMessages msgs;
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (1, 'P1', 'Parafuso')");
        outra("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (1, 'Compra', 'E')");
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
              " values (1, 'L1', 'Local 1', 1, 1)");
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
              " values (7, 'NF', 70, 1, '01.12.2026', 1)");
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
              " values (8, 'NF', 80, 1, '01.12.2026', 1)");
        outra("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
              " QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE) values (1, 7, 1, 1, 1, 1234.5, 1, 'A', -9)");
        outra("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
              " QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE) values (2, 7, 1, 2, 1, 2, 1, 'B', -9)");
        outra("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
              " QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE) values (3, 8, 1, 1, 1, 9, 1, 'C', -9)");
        // The quantity mask is given in "###,##0.000" form; the file must keep this form.
        w->sMascaraQuantidade = "###,##0.000";
        w->ExecutaMenu("LanamentodeEntradas1Click");
        auto* f = ativa<TfrmLancamentoEntrada>();
        QVERIFY(f);
        w->bttMostrarTodosClick();
        // Selects entry 7, whose lines the "Incluir produto" screen then shows.
        QVERIFY(f->dsPadrao->dataSet()->locate("ID_ARMAZENA", {Value(7)}));
        QCoreApplication::processEvents();
        // A line typed and saved on the line screen opened by "Incluir produto".
        f->btnIncluirProduto->click();
        auto* l = ativa<TfrmProdutoEntrada>();
        QVERIFY(l);
        // Starts a new line whose keys come from the three lookups, with quantity 5 and lot D
        // typed as a user would.
        w->bttIncluirClick();
        l->lkCodigoProduto->setKeyValue(1);
        l->lkApresentacao->setKeyValue(1);
        l->lkLocal->setKeyValue(1);
        l->edtQtde->setFocus();
        l->edtQtde->selectAll();
        QTest::keyClicks(l->edtQtde, "5");
        l->edtLote->setFocus();
        QTest::keyClicks(l->edtLote, "D");
        l->edtQtde->setFocus();
        QCoreApplication::processEvents();
        // The save runs through Executa.
        w->Executa([this] { w->bttSalvarClick(); });
        DataSet* ds = l->dsPadrao->dataSet();
        // Leaving edit mode shows that the save succeeded; otherwise the recorded messages explain
        // why.
        QVERIFY2(!ds->isEditing(), qPrintable((msgs.texts() + avisos).join("; ")));
        // The line screen's query is filtered by :idArmazena, which holds entry 7.
        QVERIFY2(ds->sql().contains(":idArmazena"), qPrintable(ds->sql()));
        QCOMPARE(ds->param("idArmazena").toInteger(), qint64(7));
        TfrmParametroExcel* d = excel();
        QVERIFY(d);
        QCOMPARE(d->mskNomeArquivo->text(), QString("Produtos da Entrada"));
        d->btnGerarArquivo->click();
        QVERIFY2(msgs.isEmpty() && avisos.isEmpty(), qPrintable((msgs.texts() + avisos).join("; ")));
        const QJsonArray sheets = planilhas(pastaExcel() + "/Produtos da Entrada.xls");
        const QJsonArray rows = sheets[0].toObject()["rows"].toArray();
        QCOMPARE(rows.size(), 4); // the header's three lines, not the other header's
        const int qt = l->DBGrid1->columnOfField("QT_ARMAZENA_PRO") + 1;
        const int produto = l->DBGrid1->columnOfField("lkNomeProduto") + 1;
        QCOMPARE(celula(sheets, 0, 1, qt)["v"].toString(), QString("Qtde"));
        QCOMPARE(celula(sheets, 0, 2, qt)["t"].toString(), QString("n"));
        // Quantity 1234.5 is exported as a number cell, not as the formatted text.
        QCOMPARE(celula(sheets, 0, 2, qt)["v"].toDouble(), 1234.5);
        // Stored in the file's notation: a Brazilian spreadsheet shows ###.##0,000.
        QCOMPARE(celula(sheets, 0, 2, qt)["f"].toString(), QString("###,##0.000"));
        QCOMPARE(celula(sheets, 0, 2, produto)["v"].toString(), QString("Parafuso"));
        QCOMPARE(celula(sheets, 0, 3, qt)["v"].toDouble(), 2.0);
        // Row 4 is the line typed and saved above, with quantity 5.
        QCOMPARE(celula(sheets, 0, 4, qt)["v"].toDouble(), 5.0);
        // Closes the dialog that excel() left open.
        d->close();
    }
};

// Creates the application and runs every private slot of the class as a test.
QTEST_MAIN(TestExportaExcel)
#include "tst_exportaexcel.moc"
