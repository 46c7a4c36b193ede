// The exit survey and the about box on a real database: the answer file byte for
// byte, the questions asked, the answers never written, a name already taken, a
// data folder that cannot be written, the close of the main window, and the about
// box's date and links.
#include "support/HttpTestServers.h"
#include "support/JanelaDeTeste.h"

#include "collaboration/EnderecosOrvalen.h"
#include "collaboration/TfrmPesquisaSatisfacaoOrvalen.h"
#include "collaboration/TfrmSobre.h"
#include "common/Aleatorio.h"
#include "common/Relogio.h"
#include "platform/os/System.h"
#include "platform/widgets/Messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using platform::widgets::RecordingMessages;
using Answer = platform::widgets::Messages::Answer;
using Icon = platform::widgets::Messages::Icon;
using Buttons = platform::widgets::Messages::Buttons;

namespace {

const QString Pergunta = "Obrigado pela sua opinião. Vamos fazer de tudo para melhorar e deixar você plenamente satisfeito. "
                         "Poderia escrever nos comentários o motivo da sua insatisfação?";
const QString CNPJ = "12345678000195";
const QDateTime Momento(QDate(2026, 3, 5), QTime(14, 7, 9));

QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<não abriu>");
}

} // namespace

class TestPesquisaSatisfacao : public QObject, public JanelaDeTeste {
    Q_OBJECT

    QTemporaryDir base;  // base/Armazenagem the program, base/Dados the suite's data folder
    // Ends with a separator, so file paths are built by appending directly, as with "PESQUISA"
    // below; the check in initTestCase compares against the Dados path plus "/".
    QString pastaDados;  // with its trailing separator, as the program finds it
    // The answers folder, without a trailing separator. init deletes it whether it is a folder or
    // a plain file, so its mere existence after a test means the program created something.
    QString pastaPesquisa;
    // Collects every address handed to the replaced abreEndereco hooks, in order, instead of
    // opening a browser or mail client.
    QStringList enderecosAbertos;

    // Runs SQL on the fixture's other connection rather than through the window's own one.
    void outra(const QString& sql) { fx->execElsewhere(sql); }
    // Lists only plain files, hidden ones included, sorted by name, so an expected list can be
    // compared directly; a subfolder such as a created ERRO is left out, but ERRO as a plain file
    // is listed.
    QStringList respostas() const
    {
        return QDir(pastaPesquisa).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The survey of user 8 through the program's entry point; `interacao` drives the
    // window while it is shown. Returns whether the window was still open afterwards.
    bool pesquisa(const std::function<void(TfrmPesquisaSatisfacaoOrvalen&)>& interacao, int usuario = 8)
    {
        // Replaces the static executa hook so the form is shown non-modally. The interaction then
        // runs while MostraPesquisaSatisfacao is still on the stack. A failing QVERIFY inside
        // returns only from the lambda, and the test then fails at its own checks.
        bool aberta = false;
        TfrmPesquisaSatisfacaoOrvalen::executa = [&](TfrmPesquisaSatisfacaoOrvalen& f) {
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            interacao(f);
            // A button click may close the form through queued events; processing them first makes
            // the visibility read below reflect the result of the interaction.
            QCoreApplication::processEvents();
            aberta = f.isVisible();
        };
        MostraPesquisaSatisfacao(usuario, w->IBVeltra);
        return aberta;
    }
    // A real mouse click, so the button's click handling runs as it would for the user rather than
    // through a direct call.
    static void clica(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

private slots:
    // Builds the single main window shared by every test. The order of the remaining steps
    // matters: the data folder is resolved from the executable path, so DefineExecutavel must come
    // first.
    void initTestCase()
    {
        montaJanela(QSize(1000, 700));
        QVERIFY(QDir(base.path()).mkpath("Armazenagem"));
        QVERIFY(QDir(base.path()).mkpath("Dados"));
        // The program in base/Armazenagem: without a suite INI its data folder is base/Dados.
        DefineExecutavel(base.filePath("Armazenagem/orvalenArmazenagem"));
        // The lambda passed here runs only when no data folder is found, and it fails the whole
        // setup in that case.
        pastaDados = RetornaPastaDados([] { QFAIL("no data folder"); });
        QCOMPARE(pastaDados, base.filePath("Dados") + "/");
        pastaPesquisa = pastaDados + "PESQUISA";
        outra("insert into SIS_GR_USUARIO (ID_GR_USUARIO, NM_GR_USUARIO) values (5, 'Conferência')");
        outra("insert into SIS_USUARIO (ID_USUARIO, ID_GR_USUARIO, NM_USUARIO, NM_ACESSO, DS_SENHA) values (8, 5, 'José', 'JOSÉ', 'x')");
        // Records the address and reports success. The about box reuses the same hook, so survey
        // and about-box links land in one list.
        TfrmPesquisaSatisfacaoOrvalen::abreEndereco = [this](const QString& e) {
            enderecosAbertos << e;
            return true;
        };
        TfrmSobre::abreEndereco = TfrmPesquisaSatisfacaoOrvalen::abreEndereco;
        liberaBotoes("SobreoorvalenArmazenagem1Click", "frmSobre");
    }
    // Restores the tax number because some tests overwrite it. It also reseeds the random
    // generator, so the four-digit number in a file name is the same on every run.
    void init()
    {
        outra(QString("update TAB_PARAMETRO set NO_CNPJCPF = '%1' where ID_PARAMETRO = 1").arg(CNPJ));
        QDir(pastaPesquisa).removeRecursively();
        // removeRecursively does not delete a plain file. One test leaves a file named PESQUISA,
        // and this removes it.
        QFile::remove(pastaPesquisa);
        enderecosAbertos.clear();
        DefineRelogio([] { return Momento; });
        IniciaGeradorAleatorio(20260305);
    }
    // Drops the fixed clock, undoes address changes made by aboutBox, and closes any MDI child
    // window, such as the about box, before the next test.
    void cleanup()
    {
        DefineRelogio({});
        RestauraEnderecos();
        for (QMdiSubWindow* s : w ? w->mdi->subWindowList() : QList<QMdiSubWindow*>())
            s->close();
        QCoreApplication::processEvents();
    }
    void cleanupTestCase()
    {
        // Puts back modal execution and clears the hooks, so closing the main window during
        // teardown no longer calls into this test object.
        TfrmPesquisaSatisfacaoOrvalen::executa = [](TfrmPesquisaSatisfacaoOrvalen& f) { f.exec(); };
        TfrmPesquisaSatisfacaoOrvalen::abreEndereco = nullptr;
        TfrmSobre::abreEndereco = nullptr;
        TfrmClassePrincipal::aoSair = nullptr;
        desmontaJanela();
    }

    void theWindowAsItOpens()
    {
        RecordingMessages msgs;
        const bool aberta = pesquisa([this](TfrmPesquisaSatisfacaoOrvalen& f) {
            QCOMPARE(f.windowTitle(), QString("Pesquisa de Satisfação Orvalen"));
            // None of the title-bar controls is present, so the form's own buttons are the only
            // way out.
            QVERIFY(!(f.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                                         | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint)));
            QCOMPARE(f.minimumSize(), f.maximumSize()); // fixed border
            QCOMPARE(f.it_iIdUsuario, 8);
            QCOMPARE(f.lblTitulo->text(), QString("Olá, JOSÉ."));
            QCOMPARE(f.it_sNomeGrupoUsuario, QString("Conferência"));
            QCOMPARE(f.it_sCNPJEmpresa, CNPJ);
            QCOMPARE(f.it_sIPComputador, RetornaIPLocal());
            QCOMPARE(f.Label1->text(), QString("Como foi sua experiência com o sistema Orvalen?\nFaça aqui seus comentários:"));
            QCOMPARE(f.meComentario->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(f.meComentario->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            const QList<std::tuple<QPushButton*, QString, QString>> botoes = {
                {f.btnGostei, "Gostei", "Atendeu às minhas expectativas"},
                {f.btnMaisOuMenos, "Razoável", "Algumas coisas boas e outras nem tanto"},
                {f.btnGosteiMuito, "Gostei Muito", "Merece um elogio ( escreva nos comentários )"},
                {f.btnNaoGostei, "Não Foi Muito Boa", "Precisa melhorar"}};
            for (const auto& [b, titulo, dica] : botoes) {
                QCOMPARE(b->text(), titulo);
                QCOMPARE(b->toolTip(), dica);
            }
            QCOMPARE(f.Label2->text(), QString("Muito obrigado pela sua opinião. Isso é muito importante para nosso processo de melhoria."));
            QCOMPARE(f.btnSair->text(), QString("Sair Sem Responder"));
            // Focus starts on the leave button; nothingWritten relies on this so that Enter or
            // Space right after opening leaves without answering.
            QCOMPARE(f.focusWidget(), f.btnSair);
            QVERIFY(!f.meArquivo->isVisible());
            QCOMPARE(f.Image2->toolTip(), QString("TUTORIAL - Abertura e Encerramento do Sistema Orvalen Rivarud"));
            QTest::mouseClick(f.Image2, Qt::LeftButton);
            QCOMPARE(enderecosAbertos, QStringList{Enderecos().tutorial});
            QVERIFY(f.isVisible()); // the tutorial leaves the survey open
        });
        QVERIFY(aberta);
        QVERIFY(msgs.isEmpty());
        QVERIFY(!QFileInfo::exists(pastaPesquisa));
    }

    void answerFileByteForByte()
    {
        // The clock moves on one second at every reading: the name takes the first, the
        // line reads the time afresh.
        int leituras = 0;
        // Each clock reading is one second later than the previous one. The file name uses the
        // first reading (…140709) and the line a second one (14:07:10), so the expected line is
        // one second ahead of the name.
        DefineRelogio([&leituras] { return Momento.addSecs(leituras++); });
        // Draws the number the form will draw, then reseeds with the same seed so the form draws
        // that value again. The name pads it to four digits, for example 42 becomes 0042.
        IniciaGeradorAleatorio(77);
        const int numero = Aleatorio(9999);
        IniciaGeradorAleatorio(77);
        const QString ip = RetornaIPLocal();
        RecordingMessages msgs;
        QString nomeGravado;
        const bool aberta = pesquisa([&](TfrmPesquisaSatisfacaoOrvalen& f) {
            // Holds a character the code page has and one it lacks, a line break and trailing
            // blanks. The expected line shows the break as one blank and the missing character as
            // '?', while the trailing blanks stay.
            f.meComentario->setPlainText("Ótimo € sistema\nsegunda ☃ | fim  ");
            clica(f.btnGosteiMuito);
            nomeGravado = f.it_sNomeArquivo;
        });
        QVERIFY(!aberta);
        QVERIFY(msgs.isEmpty());
        const QString octeto = ip.mid(ip.lastIndexOf('.') + 1);
        const QString nome = QString("PQS_%1_%2_%3_05032026140709.txt").arg(CNPJ, octeto).arg(numero, 4, 10, QChar('0'));
        QCOMPARE(respostas(), QStringList{nome});
        QCOMPARE(nomeGravado, pastaPesquisa + "/" + nome);
        // Field order: leading bar, time, tax number, user login, group name, local IP, executable
        // file name without its folder, option code 3 for the third button, and the flattened
        // comment. The line ends with a bar and CR LF, and every text field is written as
        // Windows-1252 bytes.
        const QByteArray esperado = "|05/03/2026 14:07:10|12345678000195|JOS\xc9|Confer\xeancia|" + ip.toLatin1()
                                    + "|orvalenArmazenagem|3|\xd3timo \x80 sistema segunda ? | fim  |\r\n";
        QCOMPARE(conteudo(pastaPesquisa + "/" + nome), esperado);
        // The folder for the collector's rejects exists, and this program leaves it empty.
        QVERIFY(QFileInfo(pastaPesquisa + "/ERRO").isDir());
        QVERIFY(QDir(pastaPesquisa + "/ERRO").isEmpty());
    }

    void nameAndLineOfTheAnswer()
    {
        QCOMPARE(NomeArquivoPesquisa("12345678000195", "192.168.10.7", 42, Momento), QString("PQS_12345678000195_7_0042_05032026140709.txt"));
        // A tax number with trailing blanks keeps them in the name, and a number below four digits
        // is zero-padded.
        QCOMPARE(NomeArquivoPesquisa("123456789     ", "10.0.0.254", 9998, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58))),
                 QString("PQS_123456789     _254_9998_31122025235958.txt"));
        // An address without any dot still gives a short part: "localhost" gives "loc".
        QCOMPARE(UltimoOctetoIP("localhost"), QString("loc"));
        // An empty comment leaves two adjacent bars before the closing one.
        QCOMPARE(LinhaPesquisa(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), "12345678000195", "ANA", "Vendas", "10.1.2.3", "prog.exe", 2, ""),
                 QString("|02/01/2026 03:04:05|12345678000195|ANA|Vendas|10.1.2.3|prog.exe|2||"));
    }

    // Only the CR LF pair counts as a line break and becomes a single blank. A bare LF disappears
    // and a bare CR stays, so in "a\r\r\nb" the first CR survives and the pair after it becomes
    // the blank.
    void commentFlattening_data()
    {
        QTest::addColumn<QString>("comentario");
        QTest::addColumn<QString>("linha");
        QTest::newRow("CR LF becomes one blank") << "a\r\nb" << "a b";
        QTest::newRow("a lone LF is dropped") << "a\nb" << "ab";
        QTest::newRow("a lone CR is kept") << "a\rb" << "a\rb";
        QTest::newRow("a bar is kept") << "x|y" << "x|y";
        QTest::newRow("blanks around are kept") << "  a  " << "  a  ";
        QTest::newRow("CR CR LF") << "a\r\r\nb" << "a\r b";
        QTest::newRow("empty") << "" << "";
    }
    void commentFlattening()
    {
        QFETCH(QString, comentario);
        QFETCH(QString, linha);
        QCOMPARE(AchataComentario(comentario), linha);
    }

    void windows1252()
    {
        // Characters in the code page become one byte each, with no multi-byte output.
        QCOMPARE(CodificaWindows1252("ação É ü ß"), QByteArray("a\xe7\xe3o \xc9 \xfc \xdf"));
        QCOMPARE(CodificaWindows1252("€‚ƒ„…†‡ˆ‰Š‹ŒŽ''\"\"•–—˜™š›œžŸ"),
                 QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8e\x27\x27\x22\x22\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9e\x9f"));
        QCOMPARE(CodificaWindows1252(QString("‘’“”")), QByteArray("\x91\x92\x93\x94"));
        // Each character the code page cannot hold becomes one '?'. An emoji stored as a surrogate
        // pair gives a single '?', and U+0081, which the code page leaves unassigned, also gives
        // '?'.
        QCOMPARE(CodificaWindows1252(QString("a☃b😀c") + QChar(0x81)), QByteArray("a?b?c?"));
    }

    // Two lines typed in the comment box are written as one line, joined by a blank.
    void twoTypedLines()
    {
        // Types through key events instead of setPlainText, so the break comes from the editor
        // itself. It ends up as one blank, unlike a bare LF passed directly to AchataComentario.
        pesquisa([](TfrmPesquisaSatisfacaoOrvalen& f) {
            f.meComentario->setFocus();
            QTest::keyClicks(f.meComentario, "a");
            QTest::keyClick(f.meComentario, Qt::Key_Return);
            QTest::keyClicks(f.meComentario, "b");
            clica(f.btnGostei);
        });
        QCOMPARE(respostas().size(), 1);
        QVERIFY(conteudo(pastaPesquisa + "/" + respostas().first()).endsWith("|1|a b|\r\n"));
    }

    void answering_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("comentario");
        // The reply is queued before the form opens; -1 queues nothing, so an unexpected question
        // would show up as a recorded message.
        QTest::addColumn<int>("resposta"); // to the question: 1 Yes, 0 No, -1 no question expected
        // A null QString means nothing may be written, while an empty string expects an empty
        // comment field; the two are different cases here.
        QTest::addColumn<QString>("campo"); // the comment field written; null: nothing written
        // With option 4 and an empty or whitespace-only comment the question appears. Yes returns
        // to the comment box with nothing written; No writes the comment exactly as typed, blanks
        // included.
        QTest::newRow("4, empty comment, Yes") << 4 << "" << 1 << QString();
        QTest::newRow("4, blank comment, Yes") << 4 << "   \n  " << 1 << QString();
        QTest::newRow("4, empty comment, No") << 4 << "" << 0 << "";
        QTest::newRow("4, blank comment, No") << 4 << "   " << 0 << "   ";
        QTest::newRow("4 with a comment") << 4 << "lento" << -1 << "lento";
        QTest::newRow("1 without comment") << 1 << "" << -1 << "";
        QTest::newRow("2 without comment") << 2 << "" << -1 << "";
        QTest::newRow("3 without comment") << 3 << "" << -1 << "";
        QTest::newRow("2 with a comment") << 2 << "ok" << -1 << "ok";
    }
    void answering()
    {
        QFETCH(int, codigo);
        QFETCH(QString, comentario);
        QFETCH(int, resposta);
        QFETCH(QString, campo);
        RecordingMessages msgs;
        if (resposta >= 0)
            msgs.answer(resposta == 1 ? Answer::Yes : Answer::No);
        QWidget* foco = nullptr;
        const bool aberta = pesquisa([&](TfrmPesquisaSatisfacaoOrvalen& f) {
            f.meComentario->setPlainText(comentario);
            QPushButton* botoes[] = {f.btnGostei, f.btnMaisOuMenos, f.btnGosteiMuito, f.btnNaoGostei};
            // codigo 1 to 4 indexes the buttons in the order Gostei, Razoável, Gostei Muito, Não
            // Foi Muito Boa, which is also the code written in the line.
            clica(botoes[codigo - 1]);
            QCOMPARE(f.it_iOpcaoEscolhida, codigo);
            // Focus is captured while the form is still shown, because after the hook returns the
            // form may be gone.
            foco = f.focusWidget() == f.meComentario ? f.meComentario : nullptr;
        });
        if (resposta < 0) {
            QVERIFY(msgs.isEmpty());
        } else {
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(msgs.last().text, Pergunta);
            QCOMPARE(msgs.last().icon, Icon::Warning);
            QCOMPARE(msgs.last().buttons, Buttons::YesNo);
        }
        if (campo.isNull()) {
            QVERIFY(aberta); // back to the comment, nothing written
            QVERIFY(foco);
            QVERIFY(respostas().isEmpty());
            return;
        }
        QVERIFY(!aberta);
        QCOMPARE(respostas().size(), 1);
        // Only the tail is checked, since the time, IP and login fields are covered by
        // answerFileByteForByte.
        QVERIFY(conteudo(pastaPesquisa + "/" + respostas().first()).endsWith(QString("|%1|%2|\r\n").arg(codigo).arg(campo).toLatin1()));
    }

    void nothingWritten_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("fixed tax number, Gostei") << "fixo1";
        QTest::newRow("fixed tax number, Razoável") << "fixo2";
        QTest::newRow("fixed tax number, Gostei Muito") << "fixo3";
        QTest::newRow("fixed tax number, Não Foi Muito Boa") << "fixo4";
        QTest::newRow("Sair Sem Responder") << "sair";
        QTest::newRow("Enter right after opening") << "enter";
        QTest::newRow("Space right after opening") << "espaco";
    }
    void nothingWritten()
    {
        QFETCH(QString, caso);
        // Stores the tax number returned by CNPJSemRegistro. The "fixo" rows expect no file and no
        // message even when a comment is present and an option is clicked.
        if (caso.startsWith("fixo"))
            outra(QString("update TAB_PARAMETRO set NO_CNPJCPF = '%1' where ID_PARAMETRO = 1").arg(CNPJSemRegistro()));
        RecordingMessages msgs;
        const bool aberta = pesquisa([&](TfrmPesquisaSatisfacaoOrvalen& f) {
            if (caso.startsWith("fixo")) {
                f.meComentario->setPlainText("comentário");
                QPushButton* botoes[] = {f.btnGostei, f.btnMaisOuMenos, f.btnGosteiMuito, f.btnNaoGostei};
                // The row name's last digit picks the button, for example "fixo3" clicks the third
                // one.
                clica(botoes[caso.right(1).toInt() - 1]);
            } else if (caso == "sair") {
                clica(f.btnSair);
            } else {
                // The window must be active for the key to reach the focused widget, which the
                // next line checks is the leave button.
                f.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&f));
                QCOMPARE(QApplication::focusWidget(), f.btnSair);
                QTest::keyClick(QApplication::focusWidget(), caso == "enter" ? Qt::Key_Return : Qt::Key_Space);
            }
        });
        QVERIFY(!aberta);
        QVERIFY(msgs.isEmpty());
        // Not even the answers folder is created when nothing is answered.
        QVERIFY(!QFileInfo::exists(pastaPesquisa));
    }

    // An answer already under the same name (same second, same last octet, same four
    // digits) is kept: the new one draws another number.
    void existingNameIsNeverReplaced()
    {
        // Replays the form's draws under the same seed. The first value matches the planted file,
        // and later draws equal to it are skipped, so segundo is the name expected if the form
        // draws again until the name is free.
        IniciaGeradorAleatorio(5);
        const int primeiro = Aleatorio(9999);
        int segundo = Aleatorio(9999);
        while (segundo == primeiro)
            segundo = Aleatorio(9999);
        IniciaGeradorAleatorio(5);
        const QString ip = RetornaIPLocal();
        QVERIFY(QDir().mkpath(pastaPesquisa));
        const QString antigo = pastaPesquisa + "/" + NomeArquivoPesquisa(CNPJ, ip, primeiro, Momento);
        {
            QFile f(antigo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("|resposta anterior|\r\n");
        }
        pesquisa([](TfrmPesquisaSatisfacaoOrvalen& f) { clica(f.btnGostei); });
        // The older answer keeps its exact bytes: it is neither overwritten nor appended to.
        QCOMPARE(conteudo(antigo), QByteArray("|resposta anterior|\r\n"));
        const QString novo = NomeArquivoPesquisa(CNPJ, ip, segundo, Momento);
        QStringList esperadas = {QFileInfo(antigo).fileName(), novo};
        esperadas.sort();
        QCOMPARE(respostas(), esperadas);
        QVERIFY(conteudo(pastaPesquisa + "/" + novo).endsWith("|1||\r\n"));
    }

    void folderThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("bloqueio");
        QTest::newRow("PESQUISA is a file") << "PESQUISA";
        QTest::newRow("PESQUISA/ERRO is a file") << "PESQUISA/ERRO";
    }
    // A plain file sits where the program needs a folder, either PESQUISA itself or its ERRO
    // subfolder, so creating the folders fails.
    void folderThatCannotBeWritten()
    {
        QFETCH(QString, bloqueio);
        // For the ERRO case the parent folder must exist so that the blocking file can be placed
        // inside it.
        if (bloqueio.contains('/'))
            QVERIFY(QDir().mkpath(pastaPesquisa));
        {
            QFile f(pastaDados + bloqueio);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        RecordingMessages msgs;
        bool abertaDepoisDaResposta = false;
        const bool aberta = pesquisa([&](TfrmPesquisaSatisfacaoOrvalen& f) {
            clica(f.btnGostei);
            QCoreApplication::processEvents();
            abertaDepoisDaResposta = f.isVisible();
            clica(f.btnSair);
        });
        // A write that fails shows no message and leaves the form open; the leave button then
        // closes it.
        QVERIFY(abertaDepoisDaResposta);
        QVERIFY(!aberta);
        QVERIFY(msgs.isEmpty());
        const QStringList tudo = QDir(pastaDados).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Nothing besides the blocking entry or its folder was created in the data folder.
        QCOMPARE(tudo, QStringList{"PESQUISA"});
        if (bloqueio.contains('/'))
            QCOMPARE(respostas(), QStringList{"ERRO"}); // the blocking file, and no answer beside it
    }

    // A tax number shorter than the column keeps the column's width, as stored.
    void shortTaxNumberKeepsItsWidth()
    {
        outra("update TAB_PARAMETRO set NO_CNPJCPF = '12345678901' where ID_PARAMETRO = 1");
        pesquisa([](TfrmPesquisaSatisfacaoOrvalen& f) { clica(f.btnMaisOuMenos); });
        QCOMPARE(respostas().size(), 1);
        // An 11-digit number in the 14-character column keeps its three trailing blanks in the
        // name and in the line.
        QVERIFY(respostas().first().startsWith("PQS_12345678901   _"));
        // The clock is fixed here, so the line's time matches the name's stamp.
        QVERIFY(conteudo(pastaPesquisa + "/" + respostas().first()).startsWith("|05/03/2026 14:07:09|12345678901   |JOS\xc9|"));
    }

    // Without the suite's data folder the answer shows why and the survey closes; nothing
    // is written anywhere.
    void dataFolderNotFound()
    {
        // Puts the executable in a base without a Dados sibling, so no data folder can be found.
        QTemporaryDir outraBase;
        QVERIFY(QDir(outraBase.path()).mkpath("Programa"));
        DefineExecutavel(outraBase.filePath("Programa/orvalenArmazenagem"));
        RecordingMessages msgs;
        const bool aberta = pesquisa([](TfrmPesquisaSatisfacaoOrvalen& f) { clica(f.btnGostei); });
        // The path is restored before any check, because a failing check returns at once and would
        // otherwise leave later tests pointing at the other base.
        DefineExecutavel(base.filePath("Armazenagem/orvalenArmazenagem"));
        QVERIFY(!aberta);
        QCOMPARE(msgs.texts(), QStringList{"Não foi encontrado a pasta Dados no servidor"});
        QCOMPARE(msgs.last().icon, Icon::Error);
        QVERIFY(!QFileInfo::exists(pastaPesquisa));
        // Nothing was created under the other base either.
        QCOMPARE(QDir(outraBase.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Programa"});
    }

    void aboutBox_data()
    {
        QTest::addColumn<bool>("seguroResponde");
        QTest::newRow("the secure site answers") << true;
        QTest::newRow("the secure site fails") << false;
    }
    void aboutBox()
    {
        QFETCH(bool, seguroResponde);
        HttpTestServers servidores;
        QVERIFY(servidores.startAndWait());
        const QString porta = QString::number(servidores.httpPort());
        // A request that succeeds stands for the secure site; a TLS handshake with the
        // plain server fails at once.
        Enderecos().siteSeguro = seguroResponde ? "http://127.0.0.1:" + porta + "/ok" : "https://127.0.0.1:" + porta + "/ok";
        Enderecos().site = "http://127.0.0.1:" + porta + "/";
        // Creates an empty file at the executable path and sets its modification time. The about
        // box shows that time to the minute, so 14:07:33 reads as 14:07.
        const QString programa = CaminhoExecutavel();
        {
            QFile f(programa);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(platform::os::setFileModified(programa, QDateTime(QDate(2025, 3, 5), QTime(14, 7, 33))));

        QMenu* ajuda = w->Menu("A&juda");
        QVERIFY(ajuda);
        QStringList entradas;
        for (QAction* a : ajuda->actions())
            entradas << a->text();
        QCOMPARE(entradas, QStringList({"Ajuda do Orvalen Armazenagem", "Sobre o Orvalen Armazenagem"}));
        // The help entry does nothing visible: no window opens and the main window stays shown.
        ajuda->actions().first()->trigger(); // no action
        QCoreApplication::processEvents();
        QVERIFY(w->isVisible());
        QVERIFY(w->mdi->subWindowList().isEmpty());

        w->ExecutaMenu("SobreoorvalenArmazenagem1Click");
        // A second request does not open a second copy, as the count of one below shows.
        w->ExecutaMenu("SobreoorvalenArmazenagem1Click"); // opened once
        QCoreApplication::processEvents();
        QCOMPARE(w->mdi->subWindowList().size(), 1);
        auto* s = qobject_cast<TfrmSobre*>(w->mdi->subWindowList().first()->widget());
        QVERIFY(s);
        QCOMPARE(s->objectName(), QString("frmSobre"));
        QCOMPARE(s->windowTitle(), QString("Sobre o Orvalen Armazenagem"));
        QCOMPARE(s->lblNomeSistema->text(), QString("Orvalen Armazenagem"));
        QCOMPARE(s->lblVersaoSistema->text(), QString("Versão 1.0"));
        QCOMPARE(s->lbVersao->text(), QString("Atualização: 05/03/2025 14:07"));
        QCOMPARE(s->lblContato->text(), QString("Entre em Contato Conosco"));
        for (QLabel* l : {s->lblSite, s->lblEmailSuporte, s->lblEmailInformacoes})
            QVERIFY(l->font().underline());
        QCOMPARE(s->lblEmailSuporte->text(), Enderecos().emailSuporte);

        QTest::mouseClick(s->lblEmailSuporte, Qt::LeftButton);
        QTest::mouseClick(s->lblEmailInformacoes, Qt::LeftButton);
        QTest::mouseClick(s->lblSite, Qt::LeftButton);
        // The mail subjects are percent-encoded UTF-8. The third entry is whichever site address
        // was chosen after trying the secure one.
        QCOMPARE(enderecosAbertos,
                 QStringList({"mailto:" + Enderecos().emailSuporte + "?subject=D%C3%BAvidas%20Orvalen%20Rivarud",
                              "mailto:" + Enderecos().emailInformacoes + "?subject=Orvalen%20Rivarud",
                              seguroResponde ? Enderecos().siteSeguro : Enderecos().site}));
        QCOMPARE(servidores.paths().contains("/ok"), seguroResponde);

        QVERIFY(s->btnFechar->isEnabled());
        clica(s->btnFechar);
        QCoreApplication::processEvents();
        // Closing may finish only after later events, so the check is retried. It accepts either a
        // removed or a hidden subwindow.
        QTRY_VERIFY(w->mdi->subWindowList().isEmpty() || w->mdi->subWindowList().first()->isHidden());
        QFile::remove(programa);
    }

    // Last: the main window closes. The logoff is written first, then the survey shows.
    void closingTheMainWindow()
    {
        // The login log row whose logoff time the close must set.
        outra("insert into SIS_LOG_LOGIN (ID_LOG_LOGIN, ID_USUARIO, NM_APLICATIVO) values (42, 8, 'Orvalen Armazenagem')");
        // The session of user 8 with its login log row, as the main window's first show
        // copies it from the login window.
        w->codusuario = 8;
        w->it_iidLogLogin = 42;
        DefineRelogio([] { return QDateTime(QDate(2026, 3, 5), QTime(18, 0, 0)); });
        // Closing the main window calls this hook with the user, which opens the survey the same
        // way the other tests do.
        TfrmClassePrincipal::aoSair = [this](int usuario) { MostraPesquisaSatisfacao(usuario, w->IBVeltra); };
        bool mostrada = false;
        QDateTime logoffAoMostrar;
        TfrmPesquisaSatisfacaoOrvalen::executa = [&](TfrmPesquisaSatisfacaoOrvalen& f) {
            mostrada = true;
            // Reads the logoff time on the other connection at the moment the survey appears,
            // which shows it was written before the survey.
            logoffAoMostrar = fx->valueElsewhere("select DH_LOGOFF from SIS_LOG_LOGIN where ID_LOG_LOGIN = 42").toDateTime();
            f.show();
            QCOMPARE(f.lblTitulo->text(), QString("Olá, JOSÉ."));
            clica(f.btnSair);
        };
        w->close();
        QVERIFY(mostrada);
        QCOMPARE(logoffAoMostrar, QDateTime(QDate(2026, 3, 5), QTime(18, 0, 0)));
        QVERIFY(!w->isVisible());
        QVERIFY(!QFileInfo::exists(pastaPesquisa));
        // Cleared so nothing after this test reopens the survey; teardown clears it again as well.
        TfrmClassePrincipal::aoSair = nullptr;
    }
};

// QTEST_MAIN creates a full QApplication, which the windows and mouse clicks in these tests need.
QTEST_MAIN(TestPesquisaSatisfacao)
#include "tst_pesquisasatisfacao.moc"
