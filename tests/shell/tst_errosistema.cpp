// The system-warning window behind the main window's error handler: its rules
// on real server messages (and constructed ones where the server cannot give
// one), the shared log, the report mailed to a loopback SMTPS/POP3 server
// while the window is open, the screen image and the shutdown of the fatal
// kinds.

#include "support/FakeMailServer.h"
#include "support/TestDatabase.h"

#include "common/Configuracao.h"
#include "common/Relogio.h"
#include "common/Sessao.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmClassePrincipal.h"
#include "shell/TfrmErroSistema.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <memory>

using namespace platform::db;
using namespace platform::data;
using platform::IniFile;
using platform::widgets::RecordingMessages;

namespace {

// Mailbox that the fake server accepts and that escreveSuporte writes as the support address;
// reportMail expects it both as the envelope sender and as the only recipient.
const QString Caixa = QStringLiteral("avisos@suporte.teste");
// Password that the fake server accepts for the mailbox; escreveSuporte writes no password key, so
// reportMail expecting this value in the POP3 PASS command means the window must supply it on its
// own.
const QString Senha = QStringLiteral("73#Pelican5");
// The three lines that open every log file; expected logs are built as this list followed by the
// entries, and concurrent writers must leave it exactly once at the top.
const QStringList Cabecalho{QStringLiteral("Arquivo de log contendo as informações dos Avisos do Sistema"), QStringLiteral(" "),
                            QStringLiteral("LOG de Avisos: ")};

// What the user saw in the window, read while it was open.
struct Visto {
    // Set only by the mostraAviso hook, so it stays false for messages that the handler drops
    // without opening the window.
    bool mostrado = false;
    QString aviso, solucao, detalhes, codigo;
    QColor corSolucao;
    // The image path is copied while the window is open because closing deletes the file, and
    // jpgExistia records that it was present at that moment.
    QString jpg;
    bool jpgExistia = false;
    // Filled only after Enviando() turns false, so it stays empty whenever semEsperarEnvio skips
    // the wait.
    QString envio; // the report's line once the sending ended, empty when hidden
};

} // namespace

// Every slot drives the main window's ErroSistema handler; the static hooks set in initTestCase
// replace the modal display, the program exit and the process kill, so each case reads the open
// window and records the shutdown without ending the test run.
class TestErroSistema : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    // Kept for the whole run; its connection IBVeltra and its transactions are reopened or rolled
    // back between cases rather than rebuilt.
    std::unique_ptr<TfrmMenuPrincipal> w;
    // Loopback mail server whose delivered() and pop3Commands() lists are read after each report
    // and emptied by clear() in init.
    std::unique_ptr<FakeMailServer> correio;
    // Recreated in init and dropped in cleanup; cases expect it empty to show that failures are
    // told in the window and never in a separate message box.
    std::unique_ptr<RecordingMessages> msgs;
    // programa is set as the executable's folder, so it holds the ini and the screen images;
    // servidor holds the log, beside the session's connection ini.
    QTemporaryDir programa, servidor;
    SessaoUsuario sessao;
    // Result of correio->start(); when false, init skips every case because the SMTPS server
    // cannot run.
    bool tls = false;
    bool encerrado = false;
    // Both are written only by the encerraAplicacao hook, so zero and false mean no shutdown was
    // requested.
    int codigoSaida = 0;
    // Show the window and read it without waiting for the report's end.
    bool semEsperarEnvio = false;
    // Process names passed to terminaProcesso, kept in call order.
    QStringList terminados;
    Visto visto;
    // Cleared in init; it runs after the texts are read and before Fechar is clicked, so it sees
    // the window exactly as the user would.
    std::function<void(TfrmErroSistema&)> durante; // run while the window is open

    // The ini sits beside the executable path given to DefineExecutavel, which is where the window
    // reads its support settings.
    QString iniPrograma() const { return programa.filePath("orvalenArmazenagem.ini"); }
    // The cases expect the log in the folder of the session's connection ini; unwritableLog moves
    // it by changing only sessao.localarquivoiniteste.
    QString arquivoLog() const { return servidor.filePath("Avisos do Sistema.log"); }

    // Runs the statement on a second attachment and commits it, so setup rows are visible to the
    // main window's transaction and are not undone by the rollbacks in cleanup.
    void outra(const QString& sql)
    {
        auto db = fx->attachAgain();
        Transaction t(*db);
        Query::exec(t, sql);
        t.commit();
    }

    // Rewritten before every case, so a key changed by reportFailures or
    // certificateCheckCanBeTurnedOff cannot carry over into the next one.
    void escreveSuporte()
    {
        // Removing the file first matters because IniFile would otherwise keep keys left by an
        // earlier case.
        QFile::remove(iniPrograma());
        IniFile ini(iniPrograma());
        ini.writeString("IniServidor", "nomearquivo", servidor.filePath("Conexao.ini"));
        ini.writeString("Suporte", "servidor", "127.0.0.1");
        ini.writeString("Suporte", "email", Caixa);
        // Both ports are whatever the fake server bound when it started, so they differ from run
        // to run.
        ini.writeString("Suporte", "portaSmtp", QString::number(correio->smtpPort()));
        ini.writeString("Suporte", "portaPop3", QString::number(correio->pop3Port()));
        ini.writeString("Suporte", "ArquivoCA", LoopbackServer::certificateFile());
    }

    // Returns an empty list when the file cannot be opened; otherwise it decodes the bytes as
    // Latin-1 and splits them on CRLF, the form the handler writes.
    QStringList linhasLog() const
    {
        QFile f(arquivoLog());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList linhas = QString::fromLatin1(f.readAll()).split("\r\n");
        // Text ending in CRLF splits with an empty last piece, so "a\r\nb\r\n" becomes
        // {"a","b",""}; that piece is dropped and the result is {"a","b"}.
        if (!linhas.isEmpty() && linhas.last().isEmpty())
            linhas.removeLast();
        return linhas;
    }

    // Hands a message to the main window's handler, as a failed command does.
    void erro(const QString& mensagem) { w->ErroSistema(w.get(), mensagem); }

private slots:
    void initTestCase()
    {
        // Both spellings are set because tools read either one; this keeps the loopback mail
        // connections away from any proxy set in the environment.
        qputenv("no_proxy", "127.0.0.1,localhost");
        qputenv("NO_PROXY", "127.0.0.1,localhost");
        QVERIFY(programa.isValid() && servidor.isValid());
        correio = std::make_unique<FakeMailServer>(Caixa, Senha);
        // start() reports whether TLS is available; the value only decides, in init, whether the
        // cases run.
        tls = correio->start();

        // Makes programa the program folder, so iniPrograma and the screen image paths checked in
        // screenImage resolve there.
        DefineExecutavel(programa.filePath("orvalenArmazenagem"));
        sessao.Nm_usuario = QStringLiteral("Maria Conceição");
        sessao.localarquivoiniteste = servidor.filePath("Conexao.ini");
        DefineSessao(&sessao);
        // A fixed clock makes the log prefix, the mail body's time line and the image file name
        // identical in every run.
        DefineRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
        // Version and script number show up in the mail subject and in the body's two version
        // lines.
        sVersaoERP = QStringLiteral("2.5.1");
        sScriptRodado = QStringLiteral("117");

        // The statements below give each rule a real server message: a second row with key 1, a
        // delete blocked by MOV_ITEM_TESTE, and unique indexes whose names rules 8 and 9 look up.
        fx = std::make_unique<TestDatabase>();
        outra("update TAB_PARAMETRO set NM_EMPRESA = 'Distribuidora Exemplo Ltda'");
        outra("create table CAD_GRUPO_TESTE (ID_GRUPO integer not null primary key, NM_GRUPO varchar(40) not null)");
        outra("create table MOV_ITEM_TESTE (ID_ITEM integer not null primary key, ID_GRUPO integer, "
              "constraint FK_ITEM_GRUPO foreign key (ID_GRUPO) references CAD_GRUPO_TESTE (ID_GRUPO))");
        // Rows for rules 8 and 9 depend on this index name being found in the database, since
        // their expected texts come from it.
        outra("create unique index PRODUTO_NOME_UNQ1 on CAD_PRODUTO (NM_PRODUTO)");
        // Two-column index for the two-field row of rule 9; the expected text lists the fields in
        // the index's own order.
        outra("create unique index GRUPO_DUPLO_UNQ1 on CAD_GRUPO_TESTE (NM_GRUPO, ID_GRUPO)");
        outra("insert into CAD_GRUPO_TESTE values (1, 'Ferragens')");
        outra("insert into MOV_ITEM_TESTE values (1, 1)");
        outra("insert into TAB_ESTADO (SG_ESTADO, NM_ESTADO) values ('SP', 'São Paulo')");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (1, 'P1', 'Parafuso')");

        w = std::make_unique<TfrmMenuPrincipal>();
        // The main window connects to the same file that outra attaches to, so committed setup
        // rows are visible to it.
        w->IBVeltra.setDatabaseName(fx->path());
        w->IBVeltra.open();

        // Replaces the program exit so the fatal rows can be checked and the run goes on;
        // cleanupTestCase puts back a version that ends the main loop.
        TfrmErroSistema::encerraAplicacao = [this](int codigo) {
            encerrado = true;
            codigoSaida = codigo;
        };
        TfrmErroSistema::terminaProcesso = [this](const QString& nome) { terminados << nome; };
        // Used in place of the modal display; it reads every text while the window is open and
        // then closes it through Fechar, so the close steps run before the handler returns.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) {
            f.show();
            visto.mostrado = true;
            if (!semEsperarEnvio) {
                // The report goes on while the window is open; the line under
                // the pages tells how it went.
                QTRY_VERIFY_WITH_TIMEOUT(!f.Enviando(), 120000);
                // Pending events get a turn before the label is read, so the label reflects the
                // end of the sending.
                QCoreApplication::processEvents();
                // A hidden label means no report was attempted, which the rows compare as an empty
                // string.
                visto.envio = f.lblEnvio->isVisibleTo(&f) ? f.lblEnvio->text() : QString();
            }
            visto.aviso = f.mmErro->toPlainText();
            visto.solucao = f.mmSolucao->toPlainText();
            visto.corSolucao = f.mmSolucao->palette().color(QPalette::Text);
            visto.detalhes = f.memDetalhesTecnicos->toPlainText();
            visto.codigo = f.lblCodigoErro->text();
            visto.jpg = w->jpggerado;
            // The image must be checked here because closing the window deletes it.
            visto.jpgExistia = !w->jpggerado.isEmpty() && QFile::exists(w->jpggerado);
            if (durante)
                durante(f);
            // The fatal shutdown and the image deletion happen on this click, so encerrado is only
            // true after the handler returns.
            f.bttFechar->click();
            // Inside the lambda a failing QVERIFY returns from the hook only; the failure is still
            // recorded for the running case.
            QVERIFY(!f.isVisible());
        };
    }

    void init()
    {
        if (!tls)
            QSKIP("Qt has no TLS backend here; the SMTPS server cannot run");
        escreveSuporte();
        // Each case starts with no log, so the expected log is always the header plus that case's
        // own lines.
        QFile::remove(arquivoLog());
        // Restored here because unwritableLog points the session at another folder.
        sessao.localarquivoiniteste = servidor.filePath("Conexao.ini");
        // The fatal cases close the connection, so it is reopened before the next case.
        if (!w->IBVeltra.isConnected())
            w->IBVeltra.open();
        correio->clear();
        msgs = std::make_unique<RecordingMessages>();
        visto = {};
        durante = nullptr;
        encerrado = false;
        codigoSaida = 0;
        semEsperarEnvio = false;
        terminados.clear();
    }

    // Deletes child windows left by logLine and reportMail, so the next case sees no caption and
    // no extra open screens.
    void cleanup()
    {
        for (QMdiSubWindow* sub : w->mdi->subWindowList())
            delete sub;
        w->dsAtual = nullptr;
        if (w->IBVeltra.isConnected()) {
            // Rollback only when connected, since a fatal case leaves the connection closed; this
            // undoes whatever statements the rows ran on either transaction.
            w->IBTransaction.rollback();
            w->IBT_Gen.rollback();
        }
        msgs.reset();
    }

    void cleanupTestCase()
    {
        // The display hook is cleared and the exit hook reset to one that really ends the main
        // loop; w is destroyed before fx because its connection uses fx's database file.
        TfrmClassePrincipal::mostraAviso = nullptr;
        TfrmErroSistema::encerraAplicacao = [](int codigo) { QCoreApplication::exit(codigo); };
        TfrmErroSistema::terminaProcesso = nullptr;
        w.reset();
        fx.reset();
        correio.reset();
        DefineSessao(nullptr);
        DefineRelogio(nullptr);
        DefineExecutavel(QString());
    }

    void layout()
    {
        // Built directly and never shown, so only the defaults the constructor sets are checked,
        // with no handler involved.
        TfrmErroSistema f(w.get());
        QCOMPARE(f.windowTitle(), QString("Sistema Orvalen"));
        QCOMPARE(f.pnlTitulo->text(), QString("Atenção"));
        QCOMPARE(f.PageControl1->count(), 2);
        QCOMPARE(f.PageControl1->tabText(0), QString("1. Aviso"));
        QCOMPARE(f.PageControl1->tabText(1), QString("2. Detalhes Técnicos"));
        QCOMPARE(f.lblComoResolver->text(), QString("Como resolver:"));
        QCOMPARE(f.lblDetalhesTecnicos->text(), QString("Detalhes Técnicos"));
        QCOMPARE(f.mmSolucao->toPlainText(), QString("Entre em contato com o suporte técnico."));
        QCOMPARE(f.mmSolucao->palette().color(QPalette::Text), QColor(Qt::blue));
        QVERIFY(f.mmErro->isReadOnly());
        QVERIFY(f.mmSolucao->isReadOnly());
        QCOMPARE(f.bttFechar->text(), QString("&Fechar"));
        // Without a close button the window can only be closed by Fechar or Esc, both of which run
        // the close steps.
        QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(f.parentWidget(), w.get()); // centred on the main window
    }

    // The rules, each on the message the server gives when it can give one:
    // `sql` runs on the main window's transaction through its command runner
    // (with `segura`, another workstation holds the row first); otherwise the
    // constructed `mensagem` goes to the handler.
    void rules_data()
    {
        // sql and mensagem are alternatives: a non-empty sql produces a real server message, and
        // otherwise mensagem is handed to the handler as constructed text.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("segura");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("solucao");
        // The log can differ from the window: for rules 10 to 13 the window shows the unhandled
        // text while the log keeps the unexpected-failure text.
        QTest::addColumn<QString>("registro"); // the warning text in the log
        QTest::addColumn<bool>("relatorio");   // mailed
        QTest::addColumn<bool>("encerra");

        // Shared texts come from the class itself, so the rows follow any change to them.
        const QString reinicio = TfrmErroSistema::textoReinicio;
        const QString falha = TfrmErroSistema::textoFalhaInesperada;
        const QString naoTratado = TfrmErroSistema::textoNaoTratado;
        const QString suporte = "Entre em contato com o suporte técnico.";
        const QString outroNome = "Para continuar, por favor, informe um outro nome ou cancele esta operação";

        const QString bloqueio = "Não foi possível salvar suas alterações porque outra pessoa já está editando este mesmo registro.";
        // With segura, a second attachment updates the same row first and keeps it uncommitted, so
        // the main window's update ends in a lock conflict.
        QTest::newRow("1 lock conflict, two workstations")
            << "update CAD_GRUPO_TESTE set NM_GRUPO = 'Outro' where ID_GRUPO = 1" << true << "" << bloqueio
            << "Aguarde alguns instantes e tente novamente." << bloqueio << false << false;
        // Upper-case text that still matches shows the lock rule ignores letter case.
        QTest::newRow("1 any case") << "" << false << "LOCK CONFLICT on no wait transaction" << bloqueio
                                    << "Aguarde alguns instantes e tente novamente." << bloqueio << false << false;
        const QString inesperado = "Algo Inesperado Aconteceu. Não foi possível concluir sua ação agora.";
        // Rule 2 shows the unexpected-action text with the advice to close the screen, without
        // mailing or shutting down.
        QTest::newRow("2 dataset not in edit") << "" << false << "Dataset not in edit or insert mode" << inesperado
                                               << "Feche esta tela e repita a operação." << inesperado << false << false;
        const QString chave = "Houve violação de chave primária na tabela CAD_GRUPO_TESTE";
        // Inserting key 1 again breaks the primary key; this case is mailed, shown with the
        // restart advice in red, and shuts the program down.
        QTest::newRow("3a primary key, shuts down and reports")
            << "insert into CAD_GRUPO_TESTE values (1, 'Repetido')" << false << "" << chave << reinicio << chave << true << true;
        const QString sigla = "A sigla que você inseriu já está sendo utilizada por outro estado no cadastro.";
        // The same kind of violation on TAB_ESTADO gets its own text and no shutdown;
        // realMessagesAreTheServers checks the server line the table name is cut from.
        QTest::newRow("3b primary key of TAB_ESTADO") << "insert into TAB_ESTADO (SG_ESTADO) values ('SP')" << false << "" << sigla
                                                      << "Verifique a informação e tente novamente com uma sigla diferente." << sigla
                                                      << false << false;
        const QString busca = "O campo de busca está vazio.";
        // The unfinished where clause makes the server report a -104 error, which rule 4 turns
        // into the empty-search text.
        QTest::newRow("4 -104") << "select * from TAB_ESTADO where" << false << "" << busca
                                << "Para pesquisar, por favor, digite o que você procura no campo de busca." << busca << false << false;
        const QString obrigatorio = "O campo NM_PRODUTO é obrigatório.";
        const QString preencha = "Para continuar, por favor, preencha o campo NM_PRODUTO. Ele é essencial para o cadastro.";
        // The Portuguese and English forms of the required-field message give the same texts, with
        // the field name taken from between the quotes.
        QTest::newRow("5 deve ter um valor") << "" << false << "Campo 'NM_PRODUTO' deve ter um valor" << obrigatorio << preencha
                                             << obrigatorio << false << false;
        QTest::newRow("5 must have a value") << "" << false << "Field 'NM_PRODUTO' must have a value" << obrigatorio << preencha
                                             << obrigatorio << false << false;
        // From the 28th character to the first comma: the blank after "column" and the quoted names.
        const QString coluna = "O Campo  \"CAD_GRUPO_TESTE\".\"NM_GRUPO\" é obrigatório.";
        // The server's "validation error for column" message is the source here; both the warning
        // and the advice embed the same cut, blanks and quotes included.
        QTest::newRow("6 NOT NULL") << "insert into CAD_GRUPO_TESTE (ID_GRUPO) values (5)" << false << "" << coluna
                                    << "Para continuar, por favor, preencha o campo  \"CAD_GRUPO_TESTE\".\"NM_GRUPO\". Ele é essencial para o cadastro."
                                    << coluna << false << false;
        // The solution names the referencing table with its prefix up to the first underscore
        // dropped: MOV_ITEM_TESTE becomes ITEM_TESTE, as MOV_ARMAZENA becomes ARMAZENA later.
        QTest::newRow("7 foreign key") << "delete from CAD_GRUPO_TESTE where ID_GRUPO = 1" << false << ""
                                       << "Não é possível excluir este item."
                                       << "Este registro não pode ser excluído porque está sendo usado na tabela de ITEM_TESTE"
                                       << "Não é possível excluir este item." << false << false;
        const QString nome = "PRODUTO NOME que você está tentando cadastrar já existe no sistema.";
        // A second 'Parafuso' hits PRODUTO_NOME_UNQ1, and the warning names the field from that
        // index.
        QTest::newRow("8 duplicate in a unique index")
            << "insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (2, 'P2', 'Parafuso')" << false << "" << nome
            << outroNome << nome << false << false;
        const QString codigo = "CODIGO DO PRODUTO que você está tentando cadastrar já existe no sistema.";
        QTest::newRow("8 duplicate code") << "insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO) values (3, 'P1')" << false << ""
                                          << codigo << outroNome << codigo << false << false;
        const QString semIndice = "attempt to store duplicate value (visible to active transactions) in unique index \"NAO_EXISTE1\"";
        // When the index named in the message is not in the database, the rule gives up and the
        // message falls through to the unhandled text and is mailed.
        QTest::newRow("8 index not found: not recognised") << "" << false << semIndice << naoTratado << suporte << semIndice << true
                                                           << false;
        const QString aspas = "attempt to store duplicate value in unique index \"X' or 1=1 --\"";
        // A quote inside the index name must only be looked up as a name; nothing is found, so the
        // row ends as unrecognised, mailed and not fatal.
        QTest::newRow("8 a quote in the name is data") << "" << false << aspas << naoTratado << suporte << aspas << true << false;
        const QString campo = "NM_PRODUTO que você está tentando cadastrar já existe no sistema.";
        // Rule 9's advice is the shared other-name text followed by a period, unlike rule 8's,
        // which has none.
        QTest::newRow("9 null segment, one field") << "" << false << "null segment of UNIQUE KEY \"PRODUTO_NOME_UNQ1\"" << campo
                                                   << outroNome + "." << campo << false << false;
        const QString campos = "NM_GRUPO, ID_GRUPO que você está tentando cadastrar já existe no sistema.";
        QTest::newRow("9 null segment, two fields") << "" << false << "null segment of UNIQUE KEY \"GRUPO_DUPLO_UNQ1\"" << campos
                                                    << outroNome + "." << campos << false << false;
        const QString semCampos = "null segment of UNIQUE KEY \"NAO_EXISTE\"";
        QTest::newRow("9 index without fields: not recognised") << "" << false << semCampos << naoTratado << suporte << semCampos
                                                                << true << false;
        // Rules 10 to 13 show the unhandled text with the restart advice in red, log the
        // unexpected-failure text, mail the report and shut down.
        QTest::newRow("10 attempt to get information") << "" << false << "Attempt to get information about an unprepared dynamic SQL statement"
                                                       << naoTratado << reinicio << falha << true << true;
        QTest::newRow("11 error reading data") << "" << false << "Error reading data from the connection." << naoTratado << reinicio
                                               << falha << true << true;
        QTest::newRow("12 error writing data") << "" << false << "Error writing data to the connection." << naoTratado << reinicio
                                               << falha << true << true;
        QTest::newRow("13 access violation") << "" << false
                                             << "Access violation at address 0040A1B2 in module 'orvalenArmazenagem.exe'. Read of address 00000000"
                                             << naoTratado << reinicio << falha << true << true;
        // Each rule reads the text as the rules before it left it.
        QTest::newRow("a recognised text hides later phrases") << "" << false << "-104 and then an access violation" << busca
                                                               << "Para pesquisar, por favor, digite o que você procura no campo de busca."
                                                               << busca << false << false;
        // Unrecognised text is logged as received, mailed, and shown with the default advice.
        QTest::newRow("nothing recognised") << "" << false << "Something else entirely" << naoTratado << suporte
                                            << "Something else entirely" << true << false;
    }
    void rules()
    {
        QFETCH(QString, sql);
        QFETCH(bool, segura);
        QFETCH(QString, mensagem);
        QFETCH(QString, aviso);
        QFETCH(QString, solucao);
        QFETCH(QString, registro);
        QFETCH(bool, relatorio);
        QFETCH(bool, encerra);

        // The second attachment and its transaction stay alive across the handler call, so the row
        // is held while the window is shown.
        std::unique_ptr<Database> estacao;
        std::unique_ptr<Transaction> editando;
        if (segura) {
            estacao = fx->attachAgain();
            editando = std::make_unique<Transaction>(*estacao);
            Query::exec(*editando, "update CAD_GRUPO_TESTE set NM_GRUPO = 'Minha' where ID_GRUPO = 1");
        }
        // The rows expect the command runner to hand the failed statement's message to
        // ErroSistema, just as erro does for constructed text.
        if (!sql.isEmpty())
            w->Executa([&] { Query::exec(w->IBTransaction, sql); });
        else
            erro(mensagem);
        // The held row is released only after the window has closed, so it cannot leave the next
        // row blocked.
        if (editando)
            editando->rollback();

        QVERIFY(visto.mostrado);
        QCOMPARE(visto.aviso, aviso);
        QCOMPARE(visto.solucao, solucao);
        // Red advice marks exactly the rows that shut down, blue all the others.
        QCOMPARE(visto.corSolucao, encerra ? QColor(Qt::red) : QColor(Qt::blue));
        QVERIFY(!visto.detalhes.isEmpty());
        // Details are compared in full only for constructed messages, because the server's text
        // carries more lines than the rows spell out.
        if (!mensagem.isEmpty())
            QCOMPARE(visto.detalhes, mensagem); // the message as received
        QCOMPARE(visto.codigo, QString());
        QCOMPARE(correio->delivered().size(), relatorio ? 1 : 0);
        QCOMPARE(visto.envio, relatorio ? TfrmErroSistema::textoEnviado : QString());
        QCOMPARE(encerrado, encerra);
        QCOMPARE(codigoSaida, encerra ? TfrmErroSistema::CodigoSaidaFatal : 0);
        // The fields are joined by " - ", and the two middle ones are empty because no child
        // window is open; newlines in the text are flattened to spaces.
        QCOMPARE(linhasLog(), Cabecalho + QStringList{"05/03/2024 14:07:09 - Maria Conceição -  -  - " + QString(registro).replace('\n', ' ')});
        QVERIFY(msgs->isEmpty());
    }

    void realMessagesAreTheServers()
    {
        // The rows above rest on these texts of the server.
        w->Executa([&] { Query::exec(w->IBTransaction, "insert into CAD_GRUPO_TESTE (ID_GRUPO) values (5)"); });
        // Rows 6 and 3b rest on these two server texts: the column message's opening and the line
        // break after the quoted table name.
        QVERIFY2(visto.detalhes.startsWith("validation error for column \"CAD_GRUPO_TESTE\".\"NM_GRUPO\", value"),
                 qPrintable(visto.detalhes));
        w->Executa([&] { Query::exec(w->IBTransaction, "insert into TAB_ESTADO (SG_ESTADO) values ('SP')"); });
        QVERIFY2(visto.detalhes.contains("on table \"TAB_ESTADO\"\nProblematic"), qPrintable(visto.detalhes));
    }

    // The data layer's own messages, raised as a screen raises them.
    void recordNotInEditOfTheDataLayer()
    {
        // With auto-edit off, setting a field raises the data layer's own not-in-edit message,
        // which rule 2 must recognise as well.
        DataSet ds(w->IBTransaction, "select * from CAD_GRUPO_TESTE");
        ds.setAutoEdit(false);
        ds.open();
        w->Executa([&] { ds.fieldByName("NM_GRUPO").setValue("Outro nome"); });
        QVERIFY2(visto.detalhes.contains("não está em modo de edição"), qPrintable(visto.detalhes));
        QCOMPARE(visto.aviso, QString("Algo Inesperado Aconteceu. Não foi possível concluir sua ação agora."));
        QCOMPARE(visto.solucao, QString("Feche esta tela e repita a operação."));
        // Rule 2 never mails, so nothing reaches the fake server.
        QVERIFY(correio->delivered().isEmpty());
    }

    // A register's own tables: the name is taken whole from the server's
    // message, whatever lines follow it.
    void tableNamesOfRealConstraintMessages()
    {
        // Both rows are committed through outra, so the delete below is refused by the reference
        // from MOV_ARMAZENA.
        outra("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (900, 'Ajuste de teste', 'E')");
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR) values (900, 1, 900, "
              "'2024-03-05', 1)");
        // 7: a reason in use by a stock document.
        w->Executa([&] { Query::exec(w->IBTransaction, "delete from TAB_MOTIVO_MOV where ID_MOTIVO_MOV = 900"); });
        // The table name is taken whole from the quoted text before the line break, whatever lines
        // follow it.
        QVERIFY2(visto.detalhes.contains("on table \"MOV_ARMAZENA\"\n"), qPrintable(visto.detalhes));
        QCOMPARE(visto.aviso, QString("Não é possível excluir este item."));
        QCOMPARE(visto.solucao, QString("Este registro não pode ser excluído porque está sendo usado na tabela de ARMAZENA"));
        // Rolled back before the second part, so the failed delete's state cannot affect the
        // dataset insert.
        w->IBTransaction.rollback();
        // 3a: a second record with the key of the first, saved through a dataset.
        visto = {};
        DataSet ds(w->IBTransaction, "select * from TAB_MOTIVO_MOV");
        // Only an insert statement is given, since post() on an appended record is all this part
        // runs.
        UpdateSql gravacao;
        gravacao.insertSql = "insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (:ID_MOTIVO_MOV, :DS_MOTIVO_MOV, :TP_MOV)";
        ds.setUpdateObject(&gravacao);
        ds.open();
        w->Executa([&] {
            ds.append();
            ds.fieldByName("ID_MOTIVO_MOV").setValue(900);
            ds.fieldByName("DS_MOTIVO_MOV").setValue("Repetido");
            ds.fieldByName("TP_MOV").setValue("E");
            ds.post();
        });
        QVERIFY2(visto.detalhes.contains("on table \"TAB_MOTIVO_MOV\"\nProblematic"), qPrintable(visto.detalhes));
        QCOMPARE(visto.aviso, QString("Houve violação de chave primária na tabela TAB_MOTIVO_MOV"));
        QCOMPARE(visto.solucao, TfrmErroSistema::textoReinicio);
        // A primary-key violation on a register's table is fatal here too, as in row 3a.
        QVERIFY(encerrado);
        QCOMPARE(codigoSaida, TfrmErroSistema::CodigoSaidaFatal);
        // The rows were committed through outra, so they are removed the same way; the failed
        // insert is cancelled first.
        ds.cancel();
        outra("delete from MOV_ARMAZENA where ID_ARMAZENA = 900");
        outra("delete from TAB_MOTIVO_MOV where ID_MOTIVO_MOV = 900");
    }

    void requiredFieldOfADataSet()
    {
        // The data layer's own required-field message, raised by a real post.
        DataSet ds(w->IBTransaction, "select * from CAD_GRUPO_TESTE");
        // The display label is set to the column name, so the data layer's required-field message
        // names NM_GRUPO and rule 5 builds the expected texts from it.
        ds.open();
        ds.fieldByName("NM_GRUPO").setDisplayLabel("NM_GRUPO");
        w->Executa([&] {
            ds.append();
            ds.fieldByName("ID_GRUPO").setValue(7);
            ds.post();
        });
        QCOMPARE(visto.aviso, QString("O campo NM_GRUPO é obrigatório."));
        QCOMPARE(visto.solucao, QString("Para continuar, por favor, preencha o campo NM_GRUPO. Ele é essencial para o cadastro."));
        ds.cancel();
    }

    void foreignKeyShowsAllRecordsOfTheActiveScreen()
    {
        // The screen's dataset is filtered to one row, and mywhere and myorderby are cleared so
        // the rebuilt query adds no filter or order of its own.
        DataSet ds(w->IBTransaction, "select * from CAD_GRUPO_TESTE where ID_GRUPO = 1");
        ds.open();
        DataSource src(&ds);
        w->dsAtual = &src;
        w->mywhere.clear();
        w->myorderby.clear();
        // A second committed row lets the reopened dataset show more than the original filter
        // allowed.
        outra("insert into CAD_GRUPO_TESTE values (2, 'Parafusos')");
        w->Executa([&] { Query::exec(w->IBTransaction, "delete from CAD_GRUPO_TESTE where ID_GRUPO = 1"); });
        QCOMPARE(visto.aviso, QString("Não é possível excluir este item."));
        // After the refused delete the screen's dataset is reopened on a " where 0=0 " query, so
        // recordCount goes from 1 to 2.
        QVERIFY2(ds.sql().contains(" where 0=0 "), qPrintable(ds.sql()));
        QVERIFY(ds.isActive());
        QCOMPARE(ds.recordCount(), 2);
        // Cleared before src goes out of scope, so the main window never holds a dangling data
        // source.
        w->dsAtual = nullptr;
        outra("delete from CAD_GRUPO_TESTE where ID_GRUPO = 2");
    }

    void ignoredMessages_data()
    {
        QTest::addColumn<QString>("mensagem");
        // Messages the handler drops open no window, write no log and send no report.
        QTest::newRow("jpeg") << "JPEG error #41";
        QTest::newRow("dataset open") << "Dataset open";
    }
    void ignoredMessages()
    {
        QFETCH(QString, mensagem);
        erro(mensagem);
        QVERIFY(!visto.mostrado);
        QVERIFY(!QFile::exists(arquivoLog()));
        QVERIFY(msgs->isEmpty());
    }

    void logLine_data()
    {
        QTest::addColumn<QString>("tela"); // caption of the open child window, none when empty
        QTest::newRow("no child window: empty caption") << "";
        QTest::newRow("active child window") << "Cadastro de Grupos";
    }
    void logLine()
    {
        QFETCH(QString, tela);
        // The child window is made active so its caption is the one the handler reads.
        if (!tela.isEmpty()) {
            auto* form = new QWidget;
            form->setObjectName("frmGrupo");
            form->setWindowTitle(tela);
            QMdiSubWindow* sub = w->mdi->addSubWindow(form);
            sub->show();
            w->mdi->setActiveSubWindow(sub);
        }
        erro("Dataset not in edit or insert mode");
        // The caption fills the third field; with no child window that field is empty, and the
        // line then has two blanks around its dash.
        QCOMPARE(linhasLog(), Cabecalho + QStringList{"05/03/2024 14:07:09 - Maria Conceição - " + tela
                                                      + " -  - Algo Inesperado Aconteceu. Não foi possível concluir sua ação agora."});
    }

    void logIsAppendedInLatin1WithCrLf()
    {
        {
            QFile f(arquivoLog());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file is seeded with the header exactly as the handler writes it, plus an old
            // line, so the expectation proves the handler only appends, with no second header.
            f.write("Arquivo de log contendo as informa\xe7\xf5" "es dos Avisos do Sistema\r\n \r\nLOG de Avisos: \r\nlinha antiga\r\n");
        }
        erro("lock conflict on no wait transaction");
        QFile f(arquivoLog());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The accented letters must appear as single Latin-1 bytes and every line must end in
        // CRLF.
        QCOMPARE(bytes, QByteArray("Arquivo de log contendo as informa\xe7\xf5" "es dos Avisos do Sistema\r\n \r\nLOG de Avisos: \r\nlinha antiga\r\n"
                                   "05/03/2024 14:07:09 - Maria Concei\xe7\xe3o -  -  - N\xe3o foi poss\xedvel salvar suas altera\xe7\xf5"
                                   "es porque outra pessoa j\xe1 est\xe1 editando este mesmo registro.\r\n"));
    }

    void concurrentWritersKeepEveryLine()
    {
        // Two workstations appending at the same time: every line of both stays,
        // and only one of them writes the header.
        const int linhas = 100;
        // Each writer appends 100 lines through the free function, as separate workstations would;
        // estacao is captured by value because the thread outlives the lambda call.
        auto escreve = [&](const QString& estacao) {
            return QThread::create([this, estacao, linhas] {
                for (int i = 0; i < linhas; ++i)
                    AcrescentaLogAvisos(arquivoLog(), {estacao + QString::number(i)});
            });
        };
        std::unique_ptr<QThread> a(escreve("A")), b(escreve("B"));
        a->start();
        b->start();
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        const QStringList log = linhasLog();
        QCOMPARE(log.mid(0, 3), Cabecalho);
        QStringList deA, deB;
        // The header is skipped by mid(3), and the lines are split by their first letter, so each
        // writer's lines must keep their own order even when interleaved.
        for (const QString& l : log.mid(3))
            (l.startsWith('A') ? deA : deB) << l;
        QStringList esperadoA, esperadoB;
        for (int i = 0; i < linhas; ++i) {
            esperadoA << "A" + QString::number(i);
            esperadoB << "B" + QString::number(i);
        }
        QCOMPARE(deA, esperadoA);
        QCOMPARE(deB, esperadoB);
        // No lock file may be left beside the log once both writers have finished.
        QVERIFY(!QFile::exists(arquivoLog() + ".lock"));
    }

    void unwritableLog_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("read-only folder") << "somenteLeitura";
        QTest::newRow("folder is a file") << "arquivo";
        QTest::newRow("log name taken by a folder") << "pasta";
    }
    void unwritableLog()
    {
        QFETCH(QString, caso);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString pasta = dir.path();
        if (caso == "somenteLeitura") {
            // The folder is made read-only, but a probe write tells whether permissions really
            // bind this user; if they do not, the case restores write access and skips.
            QVERIFY(QFile::setPermissions(pasta, QFile::ReadOwner | QFile::ExeOwner));
            QFile sonda(pasta + "/sonda");
            if (sonda.open(QIODevice::WriteOnly)) {
                sonda.remove();
                QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("permissions do not hold back this user (root)");
            }
        } else if (caso == "arquivo") {
            QFile f(pasta + "/dados");
            QVERIFY(f.open(QIODevice::WriteOnly));
            // pasta becomes a file path, so the session's ini, and the log beside it, would lie
            // under a regular file.
            pasta = f.fileName();
        } else {
            // A directory already takes the log's name, so opening it as a file fails.
            QVERIFY(QDir(pasta).mkdir("Avisos do Sistema.log"));
        }
        sessao.localarquivoiniteste = pasta + "/Conexao.ini";
        erro("Dataset not in edit or insert mode");
        // Write access is restored before the checks so QTemporaryDir can delete the folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The warning is shown all the same, and the failure is not a second error.
        QVERIFY(visto.mostrado);
        // The warning is still shown, and a failing log write raises no second error.
        QCOMPARE(visto.aviso, QString("Algo Inesperado Aconteceu. Não foi possível concluir sua ação agora."));
        QVERIFY(msgs->isEmpty());
        // isFile is false in all three cases; in the last one a directory sits at that path.
        QVERIFY(!QFileInfo(pasta + "/Avisos do Sistema.log").isFile());
    }

    void reportMail()
    {
        // Two child windows are opened so the report lists open screens with the newest first,
        // then the warning window and the main window.
        auto* primeira = new QWidget;
        primeira->setObjectName("frmPrimeira");
        primeira->setWindowTitle("Primeira Tela");
        w->mdi->addSubWindow(primeira)->show();
        auto* segunda = new QWidget;
        segunda->setObjectName("frmSegunda");
        segunda->setWindowTitle("Segunda Tela");
        w->mdi->addSubWindow(segunda)->show();

        erro("Erro estranho\nna segunda linha");
        const auto got = correio->delivered();
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].from, Caixa.toUtf8());
        QCOMPARE(got[0].to, QList<QByteArray>{Caixa.toUtf8()});
        QCOMPARE(got[0].subject(), QString("Avisos do Sistema - ARM - v2.5.1 - Distribuidora Exemplo Ltda"));
        QCOMPARE(got[0].fromHeader(), "\"" + Caixa + "\" <" + Caixa + ">");
        // Lines are split on CRLF only; the screen list and the section headings use a bare CR
        // inside a line, and the message keeps its own LF.
        const QStringList corpo = got[0].body().split("\r\n");
        const QStringList esperado{
            "Rivarud: Distribuidora Exemplo Ltda",
            "Pasta do Servidor: " + servidor.path() + "/",
            " ",
            "Aviso do Sistema:",
            "05/03/2024 14:07:09 - Usuário: Maria Conceição",
            "Versão: 2.5.1",
            "Versão BD: 117",
            "Telas Abertas: ",
            "frmSegunda - Segunda Tela\rfrmPrimeira - Primeira Tela\rfrmErroSistema - Sistema Orvalen\rfrmMenuPrincipal - Menu Principal",
            "",
            " ",
            "Motivo do Aviso: \rErro estranho\nna segunda linha",
            "Instruções ao Usuário: \rEntre em contato com o suporte técnico.",
            "Detalhes Técnicos: \rErro estranho\nna segunda linha",
        };
        QCOMPARE(corpo, esperado);
        // POP3 first, with the mailbox and the default password.
        const QStringList pop = correio->pop3Commands();
        QVERIFY(pop.contains("USER " + Caixa));
        QVERIFY(pop.contains("PASS " + Senha));
        QVERIFY(msgs->isEmpty());
    }

    // Each row overwrites one support key; "closed" becomes a port where nothing listens, and an
    // empty ArquivoCA leaves the loopback certificate untrusted.
    void reportFailures_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem"); // the window's line about the report
        QTest::newRow("POP3 login refused") << "senha" << "errada" << "Erro de autenticação no envio do email";
        QTest::newRow("POP3 server unreachable") << "portaPop3" << "closed" << "Erro de autenticação no envio do email";
        QTest::newRow("SMTP server unreachable") << "portaSmtp" << "closed" << "Não foi possível enviar o email para a Orvalen";
        QTest::newRow("certificate not trusted") << "ArquivoCA" << "" << "Não foi possível enviar o email para a Orvalen";
    }
    void reportFailures()
    {
        QFETCH(QString, chave);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        IniFile(iniPrograma()).writeString("Suporte", chave, valor == "closed" ? QString::number(LoopbackServer::closedPort()) : valor);
        // A fatal message is used so the case also shows that the shutdown still happens when the
        // report fails.
        erro("access violation");
        // Said in the window: no message box over it.
        QCOMPARE(visto.envio, mensagem);
        QVERIFY(msgs->isEmpty());
        QVERIFY(correio->delivered().isEmpty());
        // The window opens all the same, once, with its texts.
        QVERIFY(visto.mostrado);
        // Even with a failed report, the window shows the usual fatal texts.
        QCOMPARE(visto.aviso, TfrmErroSistema::textoNaoTratado);
        QCOMPARE(visto.solucao, TfrmErroSistema::textoReinicio);
        QVERIFY(encerrado);
    }

    void certificateCheckCanBeTurnedOff()
    {
        // Turning verification off lets the report go out without any CA file.
        IniFile ini(iniPrograma());
        ini.writeString("Suporte", "ArquivoCA", "");
        ini.writeString("Suporte", "VerificarCertificado", "N");
        erro("Something else entirely");
        QVERIFY(msgs->isEmpty());
        QCOMPARE(correio->delivered().size(), 1);
    }

    void fatalErrorShutsTheProgramDown()
    {
        erro("Access violation at address 00000000. Read of address 00000000");
        QCOMPARE(correio->delivered().size(), 1);
        QCOMPARE(visto.aviso, QString("Ocorreu um problema que não pode ser tratado automaticamente pelo sistema"));
        QCOMPARE(visto.solucao, TfrmErroSistema::textoReinicio);
        QCOMPARE(visto.corSolucao, QColor(Qt::red));
        // Element 11 is the reason line; for a fatal kind the mail and the log carry the
        // unexpected-failure text, while the window shows the unhandled text.
        QCOMPARE(correio->delivered()[0].body().split("\r\n").at(11),
                 QString("Motivo do Aviso: \rOcorreu uma falha inesperada e para proteger seus dados, a aplicação precisa ser reiniciada."));
        QCOMPARE(linhasLog().last(), QString("05/03/2024 14:07:09 - Maria Conceição -  -  - Ocorreu uma falha inesperada e para proteger "
                                             "seus dados, a aplicação precisa ser reiniciada."));
        // Closed: the connection released, the suite's main program ended, then
        // this one, with a status that tells it did not end well.
        QVERIFY(encerrado);
        // A non-zero status is required so the suite can tell the program did not end well.
        QCOMPARE(codigoSaida, TfrmErroSistema::CodigoSaidaFatal);
        QVERIFY(codigoSaida != 0);
        // The connection is closed as part of the fatal close steps.
        QVERIFY(!w->IBVeltra.isConnected());
#ifdef Q_OS_WIN
        // Two processes are ended, in this order, with the executable suffix only on Windows.
        QCOMPARE(terminados, QStringList({"orvalenEmpresa4.exe", "orvalenEmpresa.exe"}));
#else
        QCOMPARE(terminados, QStringList({"orvalenEmpresa4", "orvalenEmpresa"}));
#endif
    }

    // A mail server that takes the connection and never answers: the window is
    // shown and closed at once, the report going on behind it.
    void theWindowNeverWaitsForTheMailServer_data()
    {
        // With fechaAntes the window closes while the report is still waiting; otherwise the
        // server is dropped while the window is open.
        QTest::addColumn<bool>("fechaAntes"); // the window closes before the server gives up
        QTest::newRow("the line tells the failure") << false;
        QTest::newRow("closed while sending") << true;
    }
    void theWindowNeverWaitsForTheMailServer()
    {
        QFETCH(bool, fechaAntes);
        // Accepts the connection and never answers, so the POP3 step hangs until the server goes
        // away.
        auto mudo = std::make_unique<QTcpServer>();
        QVERIFY(mudo->listen(QHostAddress::LocalHost));
        IniFile(iniPrograma()).writeString("Suporte", "portaPop3", QString::number(mudo->serverPort()));
        // The hook must not wait for the report here, or it would wait on the silent server.
        semEsperarEnvio = true;
        QString linha;
        bool enviando = false;
        QString fim;
        durante = [&](TfrmErroSistema& f) {
            // Read before the server is dropped, to show the sending is still running while the
            // window is shown.
            enviando = f.Enviando();
            linha = f.lblEnvio->text();
            if (!fechaAntes) {
                // The server goes away: the sending fails, and says so in the window.
                mudo.reset();
                // Dropping the server makes the pending POP3 step fail, and the window's line then
                // tells an authentication failure.
                QTRY_VERIFY_WITH_TIMEOUT(!f.Enviando(), 120000);
                QCoreApplication::processEvents();
                fim = f.lblEnvio->text();
            }
        };
        erro("Something else entirely");
        QVERIFY(visto.mostrado);
        QVERIFY(enviando);
        QCOMPARE(linha, TfrmErroSistema::textoEnviando);
        QCOMPARE(visto.aviso, TfrmErroSistema::textoNaoTratado);
        if (fechaAntes) {
            // The window is gone; the report ends on its own when the server does.
            mudo.reset();
            // The report is expected to run on the global thread pool, so the case waits for the
            // pool to drain after the window has gone.
            QVERIFY(QThreadPool::globalInstance()->waitForDone(120000));
            QCoreApplication::processEvents();
        } else {
            QCOMPARE(fim, TfrmErroSistema::textoFalhaAutenticacao);
        }
        QVERIFY(msgs->isEmpty());
        QVERIFY(correio->delivered().isEmpty());
    }

    // The real ending, not the tests' stand-in: the modal window's loop and the
    // program's main loop end, and the main loop returns a non-zero status.
    void fatalErrorEndsTheMainLoopWithAStatus()
    {
        const auto substituto = TfrmErroSistema::encerraAplicacao;
        const auto mostra = TfrmClassePrincipal::mostraAviso;
        TfrmErroSistema::encerraAplicacao = [](int codigo) { QCoreApplication::exit(codigo); };
        // With no display hook the window runs its own modal loop, as the program does.
        TfrmClassePrincipal::mostraAviso = nullptr; // exec(), as the program does
        bool fechou = false;
        // The outer timer runs inside the main loop and queues the inner one before erro blocks in
        // the modal loop; the inner one then fires inside that loop and clicks Fechar.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                auto* f = qobject_cast<TfrmErroSistema*>(QApplication::activeModalWidget());
                if (f) {
                    f->bttFechar->click();
                    fechou = true;
                }
            });
            erro("Access violation at address 00000000");
        });
        // exec returns the code passed to QCoreApplication::exit by the fatal close steps.
        const int status = QApplication::exec();
        TfrmErroSistema::encerraAplicacao = substituto;
        TfrmClassePrincipal::mostraAviso = mostra;
        QVERIFY(fechou);
        QCOMPARE(status, TfrmErroSistema::CodigoSaidaFatal);
        QVERIFY(!w->IBVeltra.isConnected());
        // The report started for the fatal message must still end after the loops are gone.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(120000)); // the report ends on its own
    }

    void escClosesTheWindow()
    {
        bool fechou = false;
        durante = [&](TfrmErroSistema& f) {
            // Esc must close the window through the same steps as Fechar, including the fatal
            // shutdown.
            QTest::keyClick(&f, Qt::Key_Escape);
            fechou = !f.isVisible();
        };
        erro("access violation");
        QVERIFY(fechou);
        QVERIFY(encerrado); // closing by Esc runs the close steps too
    }

    void screenImage()
    {
        erro("Dataset not in edit or insert mode");
        // An empty path means no image was taken, so the image checks are skipped.
        if (visto.jpg.isEmpty())
            QSKIP("this platform gives no screen image");
        // The file name is built from the fixed clock and placed in the program folder.
        QCOMPARE(visto.jpg, programa.filePath("orvalenEmpresa05032024140709.jpg"));
        QVERIFY(visto.jpgExistia);
        QVERIFY(!QFile::exists(visto.jpg));                      // deleted once the window closed
        // The BMP copy stays after the window closes and must still load as an image.
        QVERIFY(QFile::exists(programa.filePath("erro.bmp")));   // kept
        QVERIFY(!QImage(programa.filePath("erro.bmp")).isNull());
    }

    void errorWhileTheWindowIsOpenDoesNotRecurse()
    {
        // Counts how many times the hook runs; a second window would raise it above 1.
        int aberturas = 0;
        QString detalhes;
        durante = [&](TfrmErroSistema& f) {
            ++aberturas;
            // This second error arrives while the window is already open.
            erro("segundo erro");
            detalhes = f.memDetalhesTecnicos->toPlainText();
        };
        erro("Dataset not in edit or insert mode");
        QCOMPARE(aberturas, 1);
        // The second error went with the first one's technical details.
        QCOMPARE(detalhes, QString("Dataset not in edit or insert mode\nsegundo erro"));
        // Four lines are the header plus a single entry, so the second error adds no log line of
        // its own.
        QCOMPARE(linhasLog().size(), 4);
        // A later error opens its own window again.
        visto = {};
        // With the hook cleared, the next error must open a fresh window, showing that the guard
        // against nesting is released once the first one has closed.
        durante = nullptr;
        erro("Dataset not in edit or insert mode");
        QVERIFY(visto.mostrado);
    }
};

QTEST_MAIN(TestErroSistema)
#include "tst_errosistema.moc"
