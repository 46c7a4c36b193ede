/*
 * Drives the program's start-up through to its login window against a throwaway installation in a
 * temporary folder, plus the login log, the main window's connection and the helper lookups it
 * relies on. Each test case writes the program INI, the connection INI or table rows it needs,
 * then builds a login window through mostra, which runs FormShow as the modal loop would. The
 * cases read the window's fields, the RecordingMessages capture and fresh database reads. init
 * puts the shared INI files, parameters, log table, clock and one password back before every case,
 * so the cases can run in any order.
 */
#include "support/TestDatabase.h"

#include "app/Inicio.h"
#include "app/TfrmSplash.h"
#include "common/Configuracao.h"
#include "common/Relogio.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/System.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmClassePrincipal.h"
#include "stock/TdmPadrao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::db;
using platform::IniFile;
using platform::widgets::RecordingMessages;
using Icon = platform::widgets::Messages::Icon;

// The start-up up to the login, the login window and the login log, on a
// demo-like installation in a temporary folder:
//   <tmp>/Sistema/Armazenagem/orvalenArmazenagem (+ .ini, DebugarSistema.tmp)
//   <tmp>/Sistema/Dados/Conexao.ini + the database
class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    // Holds the whole fake installation; it is removed when the test object is destroyed, so no
    // case needs to clean up the folders themselves.
    QTemporaryDir dir;
    // programa is the fake executable's path, pastaPrograma its folder (where the program INI,
    // marker and helper files live), and dados the data folder holding Conexao.ini and scratch
    // databases.
    QString programa, pastaPrograma, dados;

    // Writes through the fixture on a separate path, so the rows are in place before the code
    // under test opens its own connection.
    void exec(const QString& sql)
    {
        fx->execElsewhere(sql);
    }
    // Opens a new attachment for each call, so it sees what the code under test has committed;
    // returns the first row, or an empty Row when the query yields nothing.
    Row row(const QString& sql)
    {
        auto db = fx->attachAgain();
        Transaction tr(*db);
        Query q(tr, sql);
        q.open();
        return q.next() ? q.row() : Row();
    }
    // A null name means no program INI at all, which is the semIni start-up case; any other value,
    // even an empty non-null string, is written to IniServidor/nomearquivo. The file is removed
    // first so no earlier key survives.
    void escreveIni(const QString& nomeArquivo)
    {
        QFile::remove(platform::os::programIniPath(programa));
        if (!nomeArquivo.isNull())
            IniFile(platform::os::programIniPath(programa)).writeString("IniServidor", "nomearquivo", nomeArquivo);
    }
    void escreveConexao(const QString& servidor, const QString& path, const QString& name)
    {
        // The file is removed before writing so keys from the previous case cannot mix with the
        // new ones. An empty servidor and a path ending in '/' is the normal local setup that init
        // writes.
        const QString ini = dados + "/Conexao.ini";
        QFile::remove(ini);
        IniFile c(ini);
        c.writeString("Database", "servidor", servidor);
        c.writeString("Database", "path", path);
        c.writeString("Database", "name", name);
    }
    // A login window whose show ran (as it runs inside its modal loop).
    std::unique_ptr<TfrmSplash> mostra()
    {
        auto w = std::make_unique<TfrmSplash>();
        // The global is pointed at this window so code that reaches the login window through
        // frmSplash, such as exitStatus's Sair timer, finds the current one; the returned pointer
        // keeps ownership.
        frmSplash = w.get();
        w->FormShow();
        return w;
    }
    // A database file held open by another process through the embedded engine
    // (isql-fb). Null when isql-fb is not installed.
    std::unique_ptr<QProcess> seguraBanco(const QString& arquivo)
    {
        // Without isql-fb the caller skips its case instead of failing.
        const QString isql = QStandardPaths::findExecutable("isql-fb");
        if (isql.isEmpty())
            return nullptr;
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(isql, {"-q"});
        if (!p->waitForStarted(10000))
            return nullptr;
        // The marker is built by concatenation so the command text itself never contains PRONTOOK;
        // only the query's result does, which proves the create finished and the file is held.
        p->write(("create database '" + arquivo + "' user 'SYSDBA' default character set ISO8859_1;\n"
                  "select 'PRONTO' || 'OK' from rdb$database;\n").toUtf8());
        QByteArray saida;
        QElapsedTimer relogio;
        relogio.start();
        // Polls in 200 ms steps for up to 20 s, stopping early if isql-fb exits, since an exited
        // process can produce no further output.
        while (!saida.contains("PRONTOOK") && relogio.elapsed() < 20000 && p->state() == QProcess::Running) {
            p->waitForReadyRead(200);
            saida += p->readAll();
        }
        // The collected output goes to the test log so a failed create can be diagnosed; the
        // caller then skips the case.
        if (!saida.contains("PRONTOOK")) {
            qWarning("isql-fb: %s", saida.constData());
            return nullptr;
        }
        return p;
    }
    static void solta(QProcess& p)
    {
        // Closing the write channel after quit gives isql-fb end of input as well; if it has not
        // exited within 10 s it is killed so the file is released.
        p.write("quit;\n");
        p.closeWriteChannel();
        if (!p.waitForFinished(10000))
            p.kill();
    }
    static QString mensagemConexao(const QString& causa)
    {
        // Builds the text the start-up shows: this fixed first line alone when the cause is empty,
        // otherwise the cause on a second line.
        const QString m = "Dados do arquivo de inicialização incorreto ou servidor inativo...";
        return causa.isEmpty() ? m : m + "\n" + causa;
    }

    static void entra(TfrmSplash& w, const QString& usuario, const QString& senha)
    {
        // Fills both fields and calls the Entrar handler directly, the same path a button click or
        // the Return key takes.
        w.meUsuario->setText(usuario);
        w.meSenha->setText(senha);
        w.bttEntrarClick();
    }

private slots:
    void initTestCase()
    {
        // Lays out <tmp>/Sistema/Armazenagem with a non-empty fake executable and
        // <tmp>/Sistema/Dados beside it, the layout the data-folder search in sharedDataFolder
        // relies on.
        fx = std::make_unique<TestDatabase>();
        pastaPrograma = dir.filePath("Sistema/Armazenagem");
        dados = dir.filePath("Sistema/Dados");
        QDir().mkpath(pastaPrograma);
        QDir().mkpath(dados);
        programa = pastaPrograma + "/orvalenArmazenagem";
        QFile f(programa);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("programa");
        f.close();
        // No update step runs on this installation.
        QFile marker(pastaPrograma + "/DebugarSistema.tmp");
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        // Makes the program paths, including the program INI, resolve inside the temporary
        // installation instead of the test binary's folder.
        DefineExecutavel(programa);
        // Group 5 and users 7 and 8 are shared by many cases; the quotes in user 7's password and
        // user 8's name and login check that these values are handled as plain text.
        exec("insert into SIS_GR_USUARIO (ID_GR_USUARIO, NM_GR_USUARIO) values (5, 'Conferentes')");
        exec("insert into SIS_USUARIO (ID_USUARIO, ID_GR_USUARIO, NM_USUARIO, NM_ACESSO, DS_SENHA) values (7, 5, 'José Conferente', 'JOSE', 'sen''ha')");
        exec("insert into SIS_USUARIO (ID_USUARIO, ID_GR_USUARIO, NM_USUARIO, NM_ACESSO, DS_SENHA) values (8, 5, 'Ana D''Ávila', 'D''AVILA', 'x')");
    }
    void init()
    {
        // Resets the state that cases change: the program INI naming Conexao.ini, the connection
        // to the fixture database, login by account name switched off, an empty login log, user
        // 7's password (changed by passwordChange), no backup INI and the default clock.
        escreveIni(dados + "/Conexao.ini");
        escreveConexao("", fx->folder() + "/", QFileInfo(fx->path()).fileName());
        exec("update TAB_PARAMETRO set ST_LOGIN_USUARIO_WINDOWS = 'N'");
        exec("delete from SIS_LOG_LOGIN");
        exec("update SIS_USUARIO set DS_SENHA = 'sen''ha' where ID_USUARIO = 7");
        QFile::remove(pastaPrograma + "/IBUtil.INI");
        DefineRelogio({});
    }
    void cleanupTestCase()
    {
        // Clears the globals before the fixture goes away so nothing can reach a destroyed window
        // or an unset executable path.
        frmSplash = nullptr;
        DefineExecutavel(QString());
        fx.reset();
    }

    // The main window's own connection says why it failed, as the login window does.
    void theMainWindowSaysWhyItCannotConnect()
    {
        // A missing file with no server makes ConectaBanco fail.
        escreveConexao("", dados + "/", "NAOEXISTE.FDB");
        RecordingMessages msgs;
        // encerraPrograma is replaced with a counter so the failure path does not end the test
        // process; the old hook is saved first and put back afterwards.
        int encerrou = 0;
        const auto antes = TfrmClassePrincipal::encerraPrograma;
        TfrmClassePrincipal::encerraPrograma = [&] { ++encerrou; };
        {
            TfrmMenuPrincipal w;
            w.erroconexao = 0;
            QVERIFY(!w.ConectaBanco());
            // The main window uses the same connect timeout as the rest of the start-up.
            QCOMPARE(w.IBVeltra.options().connectTimeout, EsperaConexao);
        }
        TfrmClassePrincipal::encerraPrograma = antes;
        // The failure ends the program exactly once and shows exactly one message, with the same
        // cause text the login window gives.
        QCOMPARE(encerrou, 1);
        QCOMPARE(msgs.texts(), QStringList({mensagemConexao("O arquivo do banco de dados não foi encontrado.")}));
    }

    void startUpFailures_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        const QString naoEncontrado = "O arquivo do banco de dados não foi encontrado.";
        const QString naoBanco = "O arquivo indicado não é um banco de dados.";
        // No program INI: the start-up opens its connection-notice dialog instead of an error
        // message, so no message text is expected.
        QTest::newRow("no program INI") << "semIni" << "";
        // An empty connection INI names no database: nothing more to say.
        QTest::newRow("connection INI missing") << "semConexao" << mensagemConexao("");
        QTest::newRow("database missing") << "semBanco" << mensagemConexao(naoEncontrado);
        QTest::newRow("server down") << "servidorFora" << mensagemConexao("O servidor do banco de dados não responde.");
        QTest::newRow("path without its separator") << "semBarra" << mensagemConexao(naoEncontrado);
        QTest::newRow("read-only database file") << "somenteLeitura"
                                                 << mensagemConexao("O arquivo do banco de dados está somente para leitura.");
        QTest::newRow("open in another program (embedded engine)")
            << "outroPrograma" << mensagemConexao("O banco de dados está aberto por outro programa neste computador.");
        QTest::newRow("not a database") << "naoBanco" << mensagemConexao(naoBanco);
        QTest::newRow("short text file") << "texto" << mensagemConexao(naoBanco);
    }
    void startUpFailures()
    {
        // Each case sets up its own failing configuration, then every case checks that the window
        // ends the program with code 1 and writes no login log row.
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        std::unique_ptr<QProcess> outroPrograma;
        // The scratch database file is removed first so a file left by an earlier row cannot
        // change this row's result.
        const QString avulso = dados + "/AVULSO.FDB";
        QFile::remove(avulso);
        if (caso == "semIni")
            escreveIni(QString());
        else if (caso == "semConexao")
            escreveIni(dados + "/NaoExiste.ini");
        else if (caso == "semBanco")
            escreveConexao("", dados + "/", "NAOEXISTE.FDB");
        else if (caso == "servidorFora")
            escreveConexao("127.0.0.1/3999", fx->folder() + "/", QFileInfo(fx->path()).fileName());
        else if (caso == "semBarra")
            escreveConexao("", fx->folder(), QFileInfo(fx->path()).fileName());
        else if (caso == "somenteLeitura") {
            // A real database whose file is read-only (the engine refuses it for
            // root too: it checks the file's mode, not only whether open() works).
            QVERIFY(QFile::copy(fx->path(), avulso));
            // Read permission only, for owner, group and others.
            QVERIFY(QFile::setPermissions(avulso, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
            escreveConexao("", dados + "/", "AVULSO.FDB");
        } else if (caso == "outroPrograma") {
            // Another process holds the database through its own embedded engine.
            // Both run as SuperServer (Firebird 3's default ServerMode), which opens
            // the file exclusively: the second process is refused at once with
            // "Database already opened with engine instance, incompatible with current".
            outroPrograma = seguraBanco(avulso);
            // A null process means the other engine could not hold the file, so this case cannot
            // be set up here.
            if (!outroPrograma)
                QSKIP("isql-fb is not available to hold the database in another process");
            escreveConexao("", dados + "/", "AVULSO.FDB");
        } else if (caso == "naoBanco") {
            QFile f(avulso);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 64 KiB of one repeated byte, a file of some size that is not a database.
            f.write(QByteArray(64 * 1024, 'x'));
            f.close();
            escreveConexao("", dados + "/", "AVULSO.FDB");
        } else if (caso == "texto") {
            QFile f(avulso);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A few bytes of INI text, far shorter than a database header, which must give the
            // same cause as the large non-database file.
            f.write("[Database]\nservidor=\n");
            f.close();
            escreveConexao("", dados + "/", "AVULSO.FDB");
        }
        RecordingMessages msgs;
        bool avisoMostrado = false;
        // Polls every 10 ms from inside the dialog's modal loop and closes the notice window by
        // its title; avisoMostrado records that it really appeared.
        QTimer fecha;
        if (caso == "semIni") {
            // Closes the connection-notice dialog once its modal loop shows it.
            connect(&fecha, &QTimer::timeout, this, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w->windowTitle() == "Conexão com o Banco de Dados") {
                        avisoMostrado = true;
                        w->close();
                    }
            });
            fecha.start(10);
        }
        // FormShow runs the whole start-up here; it returns only after the failure is handled.
        auto w = mostra();
        // The other process lets go of the file before it is removed below.
        if (outroPrograma)
            solta(*outroPrograma);
        // Write permission is given back first so the read-only file of the somenteLeitura case
        // can be removed; in the other cases the file may not exist and both calls simply fail.
        QFile::setPermissions(avulso, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(avulso);
        QVERIFY(w->encerrar);
        QCOMPARE(w->codigoSaida, 1);
        if (caso == "semIni") {
            QVERIFY(avisoMostrado);
            QVERIFY(msgs.isEmpty());
        } else {
            QCOMPARE(msgs.texts(), QStringList({mensagem}));
            QCOMPARE(msgs.last().icon, Icon::Error);
            // The connection failures leave erroconexao at 10.
            QCOMPARE(w->erroconexao, 10);
        }
        // A failed start-up never reaches a login, so the log table, emptied by init, stays empty.
        QVERIFY(row("select count(*) from SIS_LOG_LOGIN")[0].integer() == 0);
    }

    void causesFromTheServer_data()
    {
        QTest::addColumn<bool>("senhaErrada");
        QTest::addColumn<QString>("causa");
        QTest::newRow("password refused") << true << "O usuário ou a senha foram recusados pelo servidor do banco de dados.";
        QTest::newRow("file missing on the server") << false << "O arquivo do banco de dados não foi encontrado.";
    }
    // Needs a real server named by the environment; the file name is one chosen not to exist in
    // the server's folder. With the wrong password the server refuses the user, otherwise it
    // reports the missing file, and CausaFalhaConexao must turn each error into its own sentence.
    void causesFromTheServer()
    {
        // The causes only a server gives, as the test server gives them.
        QFETCH(bool, senhaErrada);
        QFETCH(QString, causa);
        const QString host = qEnvironmentVariable("ORVALEN_TEST_SERVER");
        const QString pasta = qEnvironmentVariable("ORVALEN_TEST_SERVER_DIR");
        if (host.isEmpty() || pasta.isEmpty())
            QSKIP("no Firebird server named in ORVALEN_TEST_SERVER / ORVALEN_TEST_SERVER_DIR");
        const QString nome = host + ":" + pasta + "/nao_existe_aqui.fdb";
        Database::Options o;
        o.password = senhaErrada ? QString("nao-e-esta") : qEnvironmentVariable("ORVALEN_TEST_SERVER_PASSWORD", "bluehorse");
        Database banco(nome, o);
        try {
            banco.open();
            // Opening a database that is not there must throw; reaching this line fails the case.
            QFAIL("the server opened it");
        } catch (const DatabaseError& e) {
            QCOMPARE(CausaFalhaConexao(e, nome), causa);
        }
    }

    void exitStatus_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("codigo");
        QTest::newRow("connection failure") << "falha" << 1;
        QTest::newRow("Sair on the login window") << "sair" << 0;
    }
    void exitStatus()
    {
        // The whole start-up as the program entry runs it, modal loop included.
        QFETCH(QString, caso);
        QFETCH(int, codigo);
        if (caso == "falha")
            escreveConexao("", dados + "/", "NAOEXISTE.FDB");
        RecordingMessages msgs;
        QTimer sair;
        if (caso == "sair") {
            // Clicks Sair as soon as the login window exists and its button is enabled, which
            // happens only inside IniciaPrograma's modal loop.
            connect(&sair, &QTimer::timeout, this, [&] {
                if (frmSplash && frmSplash->bttSair->isEnabled())
                    frmSplash->bttSair->click();
            });
            sair.start(10);
        }
        // IniciaPrograma may set encerraPrograma, so the previous hook is saved and put back for
        // the cases that follow.
        const auto encerraAntes = TfrmClassePrincipal::encerraPrograma;
        const int resultado = IniciaPrograma();
        TfrmClassePrincipal::encerraPrograma = encerraAntes;
        sair.stop();
        QCOMPARE(resultado, codigo);
        // The window IniciaPrograma left in frmSplash is deleted here and the global cleared so
        // later cases do not reach it.
        delete frmSplash;
        frmSplash = nullptr;
    }

    void readOnlyProgramFolderStarts()
    {
        // A program folder the user cannot write, with a program INI that already
        // names the connection INI: the start-up reaches the login, and the INI is
        // not written (not even rewritten with the same value).
        // Tests run as root in CI, and root ignores a folder's missing write
        // permission; there the folder is made read-only all the same (enforced
        // for other users) and the proof is that the INI file was not replaced:
        // its inode and modification time are unchanged and no file appeared.
        const QString ini = platform::os::programIniPath(programa);
        // Read and execute for everyone, no write permission for anyone, on the program folder
        // itself.
        QVERIFY(QFile::setPermissions(pastaPrograma, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
        // Gives the owner write permission back when the function leaves by any path, including a
        // failed QCOMPARE, which returns early; without it the later cases and the removal of the
        // temporary folder could not write there.
        struct Restaura {
            QString pasta;
            ~Restaura() { QFile::setPermissions(pasta, QFile::permissions(pasta) | QFileDevice::WriteOwner); }
        } restaura{pastaPrograma};
        struct stat antes {};
        QCOMPARE(::stat(QFile::encodeName(ini).constData(), &antes), 0);
        // Hidden files are listed too, so a temporary or backup file created beside the INI would
        // also be noticed.
        const QStringList arquivos = QDir(pastaPrograma).entryList(QDir::Files | QDir::Hidden);

        RecordingMessages msgs;
        auto w = mostra();
        // The start-up reaches the login: the program is not ended, the status bar asks for
        // identification and Entrar is enabled.
        QVERIFY(!w->encerrar);
        QCOMPARE(w->sb->currentMessage(), QString("Identificação do Usuário para Entrar no Sistema"));
        QVERIFY(w->bttEntrar->isEnabled());
        struct stat depois {};
        QCOMPARE(::stat(QFile::encodeName(ini).constData(), &depois), 0);
        // Same inode and same modification time to the nanosecond: the file was neither replaced
        // nor written.
        QCOMPARE(depois.st_ino, antes.st_ino);
        QCOMPARE(depois.st_mtim.tv_sec, antes.st_mtim.tv_sec);
        QCOMPARE(depois.st_mtim.tv_nsec, antes.st_mtim.tv_nsec);
        QCOMPARE(QDir(pastaPrograma).entryList(QDir::Files | QDir::Hidden), arquivos);
    }

    void programIniWrittenOnlyWhenChanged()
    {
        // Writing the value already stored must leave the file untouched (same inode), while a
        // different value must be stored and read back.
        const QString ini = platform::os::programIniPath(programa);
        struct stat antes {};
        QCOMPARE(::stat(QFile::encodeName(ini).constData(), &antes), 0);
        ConfiguracaoPrograma().gravaIniServidor(dados + "/Conexao.ini");
        struct stat depois {};
        QCOMPARE(::stat(QFile::encodeName(ini).constData(), &depois), 0);
        QCOMPARE(depois.st_ino, antes.st_ino);
        ConfiguracaoPrograma().gravaIniServidor(dados + "/Outra.ini");
        QCOMPARE(ConfiguracaoPrograma().iniServidor(), dados + "/Outra.ini");
        // An empty value is written too when the key is missing.
        escreveIni(QString());
        // With the key missing, even an empty value creates it.
        ConfiguracaoPrograma().gravaIniServidor(QString());
        QVERIFY(IniFile(ini).valueExists("IniServidor", "nomearquivo"));
    }

    void backupReminder_data()
    {
        QTest::addColumn<int>("diasAtras");
        QTest::addColumn<QString>("ativo");
        QTest::addColumn<bool>("lembra");
        // Limit 10 days, clock at 09:00, last backup ten days back at 22:00. That is under ten
        // full 24-hour periods, yet the reminder is expected, so the days are counted by date and
        // the reminder fires at the limit or above. Nine days back stays quiet, and MensagemAlerta
        // set to N silences it even at 30 days.
        QTest::newRow("exactly the limit") << 10 << "S" << true;
        QTest::newRow("a day before") << 9 << "S" << false;
        QTest::newRow("switched off") << 30 << "N" << false;
    }
    void backupReminder()
    {
        QFETCH(int, diasAtras);
        QFETCH(QString, ativo);
        QFETCH(bool, lembra);
        // A fixed clock so the day count does not depend on when the case runs.
        DefineRelogio([] { return QDateTime(QDate(2026, 12, 12), QTime(9, 0)); });
        IniFile ibutil(pastaPrograma + "/IBUtil.INI");
        ibutil.writeString("Parametros", "MensagemAlerta", ativo);
        ibutil.writeString("Parametros", "DiasMensagem", "10");
        ibutil.writeString("Parametros", "UltimoBackup", QDate(2026, 12, 12).addDays(-diasAtras).toString("dd/MM/yyyy") + " 22:00:00");
        RecordingMessages msgs;
        auto w = mostra();
        QVERIFY(!w->encerrar);
        const QString texto = QStringLiteral("ATENÇÃO: O Backup da Base de dados não está atualizado há %1 dias").arg(diasAtras);
        // Other messages, such as the development marker's, may be recorded too, so only the
        // presence of the reminder text is checked. When it is shown it must be the first message,
        // with the information icon.
        QCOMPARE(msgs.texts().contains(texto), lembra);
        if (lembra)
            QCOMPARE(msgs.messages().first().icon, Icon::Information);
    }

    void showPreparesTheLogin()
    {
        RecordingMessages msgs;
        auto w = mostra();
        QVERIFY(!w->encerrar);
        QVERIFY(w->meUsuario->isVisibleTo(w.get()));
        QVERIFY(w->bttEntrar->isEnabled());
        QVERIFY(w->btnAlterarSenha->isEnabled());
        QCOMPARE(w->sb->currentMessage(), QString("Identificação do Usuário para Entrar no Sistema"));
        // The version label starts with its "Atualização: " prefix.
        QVERIFY(w->lblVersao->text().startsWith("Atualização: "));
        // The development marker's message, and the program INI rewritten with the same value.
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.last().text.startsWith("O aplicativo orvalenArmazenagem não será atualizado."));
        QCOMPARE(IniFile(platform::os::programIniPath(programa)).readString("IniServidor", "nomearquivo"), dados + "/Conexao.ini");
        QCOMPARE(w->localarquivoiniteste, dados + "/Conexao.ini");
    }

    void failedAttempts_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("empty user") << "" << "x" << "Informe o Usuário!";
        QTest::newRow("empty password") << "JOSE" << "" << "Informe a Senha!";
        QTest::newRow("unknown user") << "NINGUEM" << "x" << "Usuário incorreto!";
        // The login is matched case-sensitively, so the lowercase form of an existing login is an
        // unknown user.
        QTest::newRow("user in another case") << "jose" << "sen'ha" << "Usuário incorreto!";
        QTest::newRow("wrong password") << "JOSE" << "senha" << "Senha incorreta !";
        // A quote in the password is compared as a character, so text shaped like SQL is still
        // just a wrong password.
        QTest::newRow("a quote is only a character") << "JOSE" << "' or '1'='1" << "Senha incorreta !";
        // Longer than the columns (15 characters): the login's own words, not the server's.
        QTest::newRow("user name longer than its column") << "JOSE_DA_SILVA_SAURO" << "x" << "Usuário incorreto!";
        QTest::newRow("accented user name longer than its column") << "JOSÉ_CONCEIÇÃO_ÁVILA" << "x" << "Usuário incorreto!";
        QTest::newRow("password longer than its column") << "JOSE" << "uma senha bem comprida" << "Senha incorreta !";
    }
    void failedAttempts()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        RecordingMessages msgs;
        auto w = mostra();
        // Clears what the start-up showed so msgs.last() below is the answer to the login attempt.
        msgs.clear();
        // Each attempt shows its warning and raises tentativa by one; the program keeps running
        // through the third.
        for (int i = 1; i <= 3; ++i) {
            entra(*w, usuario, senha);
            QCOMPARE(msgs.last().text, mensagem);
            QCOMPARE(msgs.last().icon, Icon::Warning);
            QCOMPARE(w->tentativa, i);
            QVERIFY(!w->encerrar); // three failures leave the program running
        }
        // After a wrong password the password field is emptied for the next try.
        if (mensagem == "Senha incorreta !")
            QVERIFY(w->meSenha->text().isEmpty());
        entra(*w, usuario, senha);
        QVERIFY(w->encerrar); // the fourth ends it
        // A failed login writes no log row.
        QCOMPARE(row("select count(*) from SIS_LOG_LOGIN")[0].integer(), 0);
    }

    void loginWritesTheLogAndTheLogoffClosesIt()
    {
        RecordingMessages msgs;
        DefineRelogio([] { return QDateTime(QDate(2026, 12, 12), QTime(8, 15, 30)); });
        // An existing log row with id 41 makes the new login's row 42.
        exec("insert into SIS_LOG_LOGIN (ID_LOG_LOGIN, ID_USUARIO, NM_APLICATIVO) values (41, 7, 'Outro')");
        auto w = mostra();
        // User 8, whose login and name both contain a quote.
        entra(*w, "D'AVILA", "x"); // a quote in the login name logs in like any other text
        QVERIFY(!w->encerrar);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(w->codusuario, 8);
        QCOMPARE(w->grupousuario, 5);
        QCOMPARE(w->loginusuario, QString("D'AVILA"));
        QCOMPARE(w->Nm_usuario, QString("Ana D'Ávila"));
        QCOMPARE(w->Nm_GrupoUsusario, QString("Conferentes"));
        QCOMPARE(w->it_iidLogLoginSplash, 42);
        // The login window's own connection is closed once the login is done.
        QVERIFY(!w->IBD_Teste.isConnected());
        const Row log = row("select ID_USUARIO, ID_GR_USUARIO, NM_APLICATIVO, DH_LOGIN, DH_LOGOFF, CD_IP from SIS_LOG_LOGIN where ID_LOG_LOGIN = 42");
        QCOMPARE(log[0].integer(), 8);
        QCOMPARE(log[1].integer(), 5);
        QCOMPARE(log[2].text(), QString("Orvalen Armazenagem"));
        QCOMPARE(log[3].timestamp(), QDateTime(QDate(2026, 12, 12), QTime(8, 15, 30)));
        QVERIFY(log[4].isNull());
        // The log row records an address, and DH_LOGOFF stays null until the main window closes.
        QVERIFY(!log[5].text().isEmpty());

        // The main window's first show connects; its close writes the logoff.
        TfrmMenuPrincipal principal;
        // The main window and the data module are reached through these globals, so they are set
        // before show and cleared at the end, before the stack objects are destroyed.
        frmMenuPrincipal = &principal;
        TdmPadrao modulo(principal.IBTransaction);
        dmPadrao = &modulo;
        int usuarioDaPesquisa = -1;
        // Records the user id the main window hands over when it closes.
        TfrmClassePrincipal::aoSair = [&](int u) { usuarioDaPesquisa = u; };
        // The companion assistant starts with the user id as its only argument.
        const QString assistente = pastaPrograma + "/orvalenAssistente";
        // A shell script standing in for the assistant: it writes the arguments it was started
        // with to assistente.txt.
        QFile script(assistente);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\necho \"$@\" > '" + pastaPrograma + "/assistente.txt'\n").toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        // The first show connects to the database, picks up log row 42 and fills the status bar,
        // quantity mask and title.
        principal.show();
        QVERIFY(principal.IBVeltra.isConnected());
        QCOMPARE(principal.it_iidLogLogin, 42);
        QCOMPARE(principal.sbPainel[1]->text(), QString("Usuário: Ana D'Ávila"));
        QCOMPARE(principal.sbPainel[2]->text(), QString("Grupo: Conferentes"));
        QVERIFY(!principal.sMascaraQuantidade.isEmpty());
        QVERIFY(principal.windowTitle().startsWith("Orvalen Armazenagem - "));
        // A later time, so the logoff cannot be mistaken for the login time.
        DefineRelogio([] { return QDateTime(QDate(2026, 12, 12), QTime(17, 45, 0)); });
        principal.close();
        QCOMPARE(row("select DH_LOGOFF from SIS_LOG_LOGIN where ID_LOG_LOGIN = 42")[0].timestamp(),
                 QDateTime(QDate(2026, 12, 12), QTime(17, 45, 0)));
        QCOMPARE(usuarioDaPesquisa, 8);
        auto argumentos = [this] {
            QFile saida(pastaPrograma + "/assistente.txt");
            return saida.open(QIODevice::ReadOnly) ? saida.readAll().trimmed() : QByteArray();
        };
        // The assistant runs as a separate process, so its output file is waited for instead of
        // read at once.
        QTRY_COMPARE(argumentos(), QByteArray("8"));
        QFile::remove(assistente);
        TfrmClassePrincipal::aoSair = nullptr;
        dmPadrao = nullptr;
        frmMenuPrincipal = nullptr;
    }

    void passwordChange_data()
    {
        QTest::addColumn<QString>("nova");
        QTest::addColumn<QString>("repetida");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("empty") << "" << "" << "Informe a Nova Senha";
        QTest::newRow("no repetition") << "nova" << "" << "Confirme a senha";
        QTest::newRow("different") << "nova" << "nove" << "As senhas não conferem";
        // Sixteen characters, one more than the allowed 15.
        QTest::newRow("too long") << QString(16, 'a') << QString(16, 'a') << "A nova senha deve ter no máximo 15 caracteres";
        // A quote in the new password must be stored as typed.
        QTest::newRow("accepted") << "nova'1" << "nova'1" << "";
    }
    void passwordChange()
    {
        QFETCH(QString, nova);
        QFETCH(QString, repetida);
        QFETCH(QString, mensagem);
        RecordingMessages msgs;
        auto w = mostra();
        // Clears the start-up messages so only the password-change messages are compared.
        msgs.clear();
        w->meUsuario->setText("JOSE");
        w->meSenha->setText("sen'ha");
        w->btnAlterarSenhaClick();
        QVERIFY(w->AlterarSenha);
        // Change mode makes the window 470 tall, shows Cancelar and labels the button Confirmar;
        // Cancelar restores 405 and Entrar.
        QCOMPARE(w->height(), 470);
        QCOMPARE(w->bttEntrar->text(), QString("Confirmar"));
        QVERIFY(w->btnCancelar->isVisibleTo(w.get()));
        w->mskNovaSenha->setText(nova);
        w->mskConfirmaSenha->setText(repetida);
        w->bttEntrarClick();
        if (mensagem.isEmpty()) {
            QVERIFY(msgs.isEmpty());
            // An accepted change stores the new password and also logs the user in, leaving one
            // log row.
            QCOMPARE(row("select DS_SENHA from SIS_USUARIO where ID_USUARIO = 7")[0].text(), nova);
            QCOMPARE(row("select count(*) from SIS_LOG_LOGIN where ID_USUARIO = 7")[0].integer(), 1);
        } else {
            QCOMPARE(msgs.texts(), QStringList({mensagem}));
            // Rejected new-password checks do not count as failed login attempts.
            QCOMPARE(w->tentativa, 0); // these checks are not counted
            QCOMPARE(row("select DS_SENHA from SIS_USUARIO where ID_USUARIO = 7")[0].text(), QString("sen'ha"));
            w->btnCancelarClick();
            QVERIFY(!w->AlterarSenha);
            QCOMPARE(w->height(), 405);
            QCOMPARE(w->bttEntrar->text(), QString("Entrar"));
            QVERIFY(w->mskNovaSenha->text().isEmpty());
            // Back in normal mode, the login uses the unchanged password and is accepted.
            w->bttEntrarClick(); // a normal login, the password unchanged
            QCOMPARE(w->result(), int(QDialog::Accepted));
        }
    }

    void accountNameLogin()
    {
        // The process's account name stands in for the Windows user once ST_LOGIN_USUARIO_WINDOWS
        // is S.
        const QString conta = platform::os::accountName();
        if (conta.isEmpty())
            QSKIP("the process has no account name");
        exec("update TAB_PARAMETRO set ST_LOGIN_USUARIO_WINDOWS = 'S'");
        // The login column holds 15 characters, so only the first 15 of the account name are
        // stored; quoted escapes any quotes in it.
        exec("insert into SIS_USUARIO (ID_USUARIO, ID_GR_USUARIO, NM_USUARIO, NM_ACESSO, DS_SENHA) values (9, 5, 'Conta do Sistema', "
             + quoted(conta.left(15)) + ", 'guardada')");
        RecordingMessages msgs;
        auto w = mostra();
        // In this mode the user field is hidden, the password change is disabled and the status
        // bar names the account; Entrar alone logs in.
        QVERIFY(!w->meUsuario->isVisibleTo(w.get()));
        QVERIFY(!w->btnAlterarSenha->isEnabled());
        QCOMPARE(w->sb->currentMessage(), "Usuário: " + conta);
        w->bttEntrarClick(); // the user only confirms
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(w->codusuario, 9);
        // User 9 and its log rows are removed here because init does not reset them.
        exec("delete from SIS_LOG_LOGIN");
        exec("delete from SIS_USUARIO where ID_USUARIO = 9");
    }

    void onlyBuiltInUsers()
    {
        // Makes every normal user's key negative, so only keys of zero or below remain.
        exec("update SIS_USUARIO set ID_USUARIO = -ID_USUARIO where ID_USUARIO > 0");
        // Stored after the others, but first by key: a defined row, not the storage order.
        exec("insert into SIS_USUARIO (ID_USUARIO, ID_GR_USUARIO, NM_USUARIO, NM_ACESSO, DS_SENHA) values (0, 5, 'Sistema', 'SISTEMA', 's')");
        RecordingMessages msgs;
        // With no normal user the window hides the user field, asks for an option and preselects
        // user 0 with its stored password.
        auto w = mostra();
        QVERIFY(!w->meUsuario->isVisibleTo(w.get()));
        QCOMPARE(w->sb->currentMessage(), QString("Selecione a opção desejada"));
        QCOMPARE(w->codusuario, 0);
        QCOMPARE(w->loginusuario, QString("SISTEMA"));
        QCOMPARE(w->meSenha->text(), QString("s"));
        exec("delete from SIS_USUARIO where ID_USUARIO = 0");
        // Without key 0 the greatest remaining key is chosen, and its login is put into the user
        // field.
        w = mostra();
        QCOMPARE(w->codusuario, row("select max(ID_USUARIO) from SIS_USUARIO")[0].integer());
        QVERIFY(!w->loginusuario.isEmpty());
        QCOMPARE(w->meUsuario->text(), w->loginusuario);
        w->bttEntrarClick(); // the first built-in user logs in with its stored password
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(w->codusuario <= 0);
        // Puts users 7 and 8 back under their positive keys for the cases that follow.
        exec("update SIS_USUARIO set ID_USUARIO = -ID_USUARIO where ID_USUARIO in (-7, -8)");
        exec("delete from SIS_LOG_LOGIN");
    }

    void sharedDataFolder_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("esperado");   // relative to the installation; empty: the program ends
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("suite INI names the connection INI") << "ini" << "Sistema/Dados/" << "";
        QTest::newRow("suite INI path written with backslashes") << "iniBarras" << "Sistema/Dados/" << "";
        QTest::newRow("suite INI names a missing file") << "iniQuebrado" << ""
                                                          << "Não foi encontrado o arquivo de inicialização dentro da pasta Orvalen Rivarud";
        QTest::newRow("no suite INI, Dados beside") << "semIni" << "Sistema/Dados/" << "";
        QTest::newRow("no suite INI, no Dados") << "semDados" << "" << "Não foi encontrado a pasta Dados no servidor";
    }
    void sharedDataFolder()
    {
        QFETCH(QString, caso);
        QFETCH(QString, esperado);
        QFETCH(QString, mensagem);
        // The suite INI in the program folder may name the connection INI; RetornaPastaDados then
        // answers with that file's folder.
        const QString suite = pastaPrograma + "/orvalenempresa.ini";
        QFile::remove(suite);
        if (caso == "ini")
            IniFile(suite).writeString("IniServidor", "nomearquivo", dados + "/Conexao.ini");
        if (caso == "iniBarras")
            IniFile(suite).writeString("IniServidor", "nomearquivo", QString(dados + "/Conexao.ini").replace('/', '\\'));
        if (caso == "iniQuebrado")
            IniFile(suite).writeString("IniServidor", "nomearquivo", dados + "/Sumiu.ini");
        // Takes the Dados folder out of place for this row only.
        if (caso == "semDados")
            QDir(dir.filePath("Sistema")).rename("Dados", "Dados.fora");
        RecordingMessages msgs;
        bool encerrou = false;
        // The callback replaces ending the program, so a failure only sets encerrou and returns an
        // empty folder.
        const QString pasta = RetornaPastaDados([&] { encerrou = true; });
        // Dados is put back before any check runs, so a failing QCOMPARE cannot leave it renamed
        // for later cases.
        if (caso == "semDados")
            QDir(dir.filePath("Sistema")).rename("Dados.fora", "Dados");
        QFile::remove(suite);
        QCOMPARE(encerrou, !mensagem.isEmpty());
        // The folder is returned with a trailing '/', as in Sistema/Dados/; a failure returns a
        // null string.
        QCOMPARE(pasta, esperado.isEmpty() ? QString() : dir.filePath(esperado));
        QCOMPARE(msgs.texts(), mensagem.isEmpty() ? QStringList() : QStringList({mensagem}));
    }

    void assistantStartedOnce_data()
    {
        QTest::addColumn<bool>("rodando");
        QTest::newRow("not running: started") << false;
        QTest::newRow("already running: not started again") << true;
    }
    void assistantStartedOnce()
    {
        QFETCH(bool, rodando);
        // The same script as in the logoff case, writing its arguments to assistente.txt.
        const QString assistente = pastaPrograma + "/orvalenAssistente";
        const QString saida = pastaPrograma + "/assistente.txt";
        QFile::remove(saida);
        QFile script(assistente);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\necho \"$@\" > '" + saida + "'\n").toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        // Replaces the search for a running assistant with a fixed answer, reset to the default
        // right after.
        DefineProcuraAssistente([rodando] { return rodando; });
        {
            TfrmMenuPrincipal principal;
            // The window is destroyed at the end of this block, before the hook is reset.
            principal.AbreAssistente(8);
        }
        DefineProcuraAssistente({});
        if (rodando) {
            // Waits 500 ms to give a wrongly started script time to write; the file must still be
            // absent.
            QTest::qWait(500);
            QVERIFY(!QFile::exists(saida));
        } else {
            QTRY_VERIFY(QFile::exists(saida));
        }
        QFile::remove(saida);
        QFile::remove(assistente);
    }

    void assistantFoundAcrossTheComputer()
    {
        // The real search: a process of the assistant's executable, started by
        // someone else (here a copy of "sleep" under the assistant's name).
        DefineProcuraAssistente({});
        QVERIFY(!AssistenteEmExecucao());
        const QString sleep = QStandardPaths::findExecutable("sleep");
        if (sleep.isEmpty())
            QSKIP("no sleep program to stand for the assistant");
        QTemporaryDir outro;
        // A copy of sleep under the assistant's executable name, in a folder apart from the
        // installation, so the search has to work by process name.
        const QString copia = outro.filePath(platform::os::executableName("orvalenAssistente.exe"));
        QVERIFY(QFile::copy(sleep, copia));
        QVERIFY(QFile::setPermissions(copia, QFile::permissions(copia) | QFileDevice::ExeOwner));
        QProcess assistente;
        // Sleeps 30 s, long enough for the search to find it; it is killed afterwards.
        assistente.start(copia, {"30"});
        QVERIFY(assistente.waitForStarted(10000));
        QTRY_VERIFY(AssistenteEmExecucao());
        assistente.kill();
        assistente.waitForFinished(10000);
        // Once the process has ended the search must stop finding it.
        QTRY_VERIFY(!AssistenteEmExecucao());
    }

    void keysAndClose()
    {
        RecordingMessages msgs;
        auto w = mostra();
        // A close event, as Alt+F4 sends, is ignored, so the window stays open and the program
        // keeps running.
        QCloseEvent ignored;
        QApplication::sendEvent(w.get(), &ignored);
        QVERIFY(!ignored.isAccepted()); // Alt+F4 does not close the window
        QVERIFY(!w->encerrar);
        w->meUsuario->setText("JOSE");
        w->meSenha->setText("sen'ha");
        // Return works as Entrar.
        QTest::keyClick(w.get(), Qt::Key_Return);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        exec("delete from SIS_LOG_LOGIN");
        // The log is emptied before a second window is shown; Escape works as Sair and ends the
        // program with code 0, not the failure code 1.
        auto outra = mostra();
        QTest::keyClick(outra.get(), Qt::Key_Escape);
        QVERIFY(outra->encerrar);
        QCOMPARE(outra->codigoSaida, 0); // Sair is the user's choice, not a failure
    }
};

// QTEST_MAIN sets up the application object the widgets need and runs every private slot as a test
// case.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
