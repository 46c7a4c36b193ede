// The start-up's version check and self-update: the version columns of
// TAB_PARAMETRO, the paths of the update, the comparison with the published copy,
// the hand-over to the updater, the download of the updater, the installer's
// marker and the reachability checks. Every installation lives in a temporary
// folder (with blanks in its paths); the update server is a loopback server the
// test starts itself (plain HTTP and HTTPS with the throwaway self-signed
// certificate of tests/platform/net, valid for 127.0.0.1 only).

#include "app/Atualizacao.h"
#include "common/Configuracao.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/System.h"
#include "platform/widgets/Messages.h"
#include "support/HttpTestServers.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

using platform::db::Query;
using platform::db::Transaction;
using platform::widgets::RecordingMessages;
using Msg = platform::widgets::Messages::Message;
using Icon = platform::widgets::Messages::Icon;
using Buttons = platform::widgets::Messages::Buttons;
namespace os = platform::os;

namespace {

// The request path the extra route answers, with the blank percent-encoded so it matches the raw
// path byte for byte. For any other path the route returns std::nullopt and declines.
const QByteArray CaminhoAtualizadorNoServidor = "/update/Atualizacao/orvalen%20Zadevuv/orvalenAtualizador.exe";

// Replaces the process exit: counts the calls.
int encerramentos = 0;
// -1 means the replacement exit was never called in this test. init resets this value and the
// counter before every test.
int codigoEncerramento = -1;
// DefineEncerramento installs this in initTestCase, so code that would end the process only counts
// the call and keeps the code. A test can then check both that the exit happened and which code it
// used.
void encerraTeste(int codigo)
{
    ++encerramentos;
    codigoEncerramento = codigo;
}

// The update servers on 127.0.0.1 (see HttpTestServers for the standard paths),
// with the updater's path answering the updater's bytes (404 when there are none).
class Servidores : public HttpTestServers {
public:
    Servidores()
    {
        // Both settings are copied under the mutex and the lock is released before the file is
        // removed or the answer is built. An empty body answers 404, which is how the row "server
        // without the updater" is made. A non-empty removal path is deleted before the 200 is
        // returned.
        setRota([this](const QByteArray& caminho) -> std::optional<Resposta> {
            if (caminho != CaminhoAtualizadorNoServidor)
                return std::nullopt;
            QByteArray corpo;
            QString remover;
            {
                QMutexLocker l(&mutex);
                corpo = updaterBody;
                remover = removeBeforeAnswer;
            }
            if (corpo.isEmpty())
                return Resposta{404, "Not Found", "not found", {}};
            if (!remover.isEmpty())
                QFile::remove(remover);
            return Resposta{200, "OK", corpo, {}};
        });
    }
    // init calls this before every test to restore the full updater body. baixaAtualizador empties
    // it for a single row.
    void setUpdaterBody(const QByteArray& b) { QMutexLocker l(&mutex); updaterBody = b; }
    // A file removed just before the updater is answered (as an antivirus would).
    void setRemoveBeforeAnswer(const QString& f) { QMutexLocker l(&mutex); removeBeforeAnswer = f; }

private:
    // Guards both fields below, which the setters write and the route reads.
    QMutex mutex;
    QByteArray updaterBody;
    QString removeBeforeAnswer;
};

// A fixed seed gives the same bytes on every run, so a failing comparison repeats exactly.
// bounded(256) yields 0 to 255 for each byte, so zero bytes and line feeds are included. Odd sizes
// such as 200 * 1024 + 3 = 204803 are not a multiple of any buffer size.
QByteArray bytesAleatorios(int tamanho, quint32 semente)
{
    QRandomGenerator random(semente);
    QByteArray b(tamanho, '\0');
    for (char& c : b)
        c = char(random.bounded(256));
    return b;
}

// Returns true only when the open succeeds and every byte is written. Truncate makes a shorter
// content replace a longer file completely.
bool escreve(const QString& arquivo, const QByteArray& conteudo)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
}

// A file that cannot be opened reads as an empty array, so a missing file compares unequal to any
// non-empty expected content.
QByteArray le(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Modification time of the fake executable; whole second on purpose.
const QDateTime HoraExecutavel(QDate(2024, 3, 10), QTime(10, 20, 30));

// A workstation installation and its shared server folder, both with blanks:
//   <raiz>/Programa Orvalen/<program> + its INI
//   <raiz>/Sistema Orvalen/Dados/conexao.ini
//   <raiz>/Sistema Orvalen/Update          (created only when asked)
struct Instalacao {
    // Each Instalacao gets its own tree, and QTemporaryDir removes that tree when the struct is
    // destroyed.
    QTemporaryDir raiz;
    QString nome, pastaPrograma, executavel, pastaDados, iniConexao, pastaUpdate;

    // Only computes paths; nothing exists on disk until prepara. nome is what os::executableName
    // makes of the Windows name, and every file the tests create or expect uses it.
    explicit Instalacao(const QString& nomeWindows = QStringLiteral("orvalenArmazenagem.exe"))
    {
        nome = os::executableName(nomeWindows);
        pastaPrograma = raiz.filePath(QStringLiteral("Programa Orvalen"));
        executavel = pastaPrograma + u'/' + nome;
        pastaDados = raiz.filePath(QStringLiteral("Sistema Orvalen/Dados"));
        iniConexao = pastaDados + QStringLiteral("/conexao.ini");
        pastaUpdate = raiz.filePath(QStringLiteral("Sistema Orvalen/Update"));
    }

    // Creates the folders, then the executable with its fixed modification time, which the
    // comparison tests shift from. Next comes a connection INI with empty values. Finally it
    // points the code under test at this tree and writes a program INI with no server and no
    // verification key. The Update folder is deliberately not created, so baixaAtualizador can
    // check that the update check creates it.
    bool prepara()
    {
        if (!raiz.isValid() || !QDir().mkpath(pastaPrograma) || !QDir().mkpath(pastaDados))
            return false;
        if (!escreve(executavel, "executavel da estacao") || !os::setFileModified(executavel, HoraExecutavel))
            return false;
        if (!escreve(iniConexao, "[Database]\nservidor=\npath=\nname=\n"))
            return false;
        DefineExecutavel(executavel);
        PreparaCaminhosAtualizacao(QStringLiteral("banco.fdb"), iniConexao);
        return configura(QString(), QString());
    }

    // The program INI: Atualizacao/servidor and Atualizacao/VerificarCertificado.
    bool configura(const QString& servidor, const QString& verificar)
    {
        QByteArray texto = "[Atualizacao]\n";
        if (!servidor.isEmpty())
            texto += "servidor=" + servidor.toUtf8() + '\n';
        if (!verificar.isEmpty())
            texto += "VerificarCertificado=" + verificar.toUtf8() + '\n';
        return escreve(os::programIniPath(executavel), texto);
    }

    QString emUpdate(const QString& arquivo) const { return pastaUpdate + u'/' + arquivo; }
    QString atualizador() const { return emUpdate(os::executableName(QStringLiteral("orvalenAtualizador.exe"))); }
    // The name "old" plus the updater's name in the Update folder. The download tests require this
    // file to be gone once the check returns.
    QString temporario() const { return emUpdate(QStringLiteral("old") + os::executableName(QStringLiteral("orvalenAtualizador.exe"))); }
    QString argumentos() const { return emUpdate(QStringLiteral("argumentos.txt")); }

    // The published copy, its time shifted from the executable's.
    bool publica(qint64 deslocamentoMs)
    {
        // The published copy has the executable's name and arbitrary content, and only its
        // modification time varies. The base time has no milliseconds, so a shift of 999 ms stays
        // within the same second.
        return QDir().mkpath(pastaUpdate) && escreve(emUpdate(nome), "copia publicada")
               && os::setFileModified(emUpdate(nome), HoraExecutavel.addMSecs(deslocamentoMs));
    }

    // A fake updater: writes its arguments, one a line, into argumentos.txt.
    bool colocaAtualizador()
    {
        // The script writes a .tmp file and then renames it, so argumentos.txt appears complete
        // all at once. Tests that poll for its existence cannot read half of it. printf prints
        // each argument on its own line, so an argument that contained blanks would stay whole on
        // one line, and a path split at its blanks would show up as extra lines.
        const QByteArray destino = argumentos().toUtf8();
        const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + destino + ".tmp' && mv '" + destino + ".tmp' '"
                                  + destino + "'\n";
        // The execute bits are what let the updater start. atualizadorNaoInicia removes them again
        // after this call.
        return QDir().mkpath(pastaUpdate) && escreve(atualizador(), script)
               && QFile::setPermissions(atualizador(), QFile::permissions(atualizador()) | QFileDevice::ExeOwner
                                                           | QFileDevice::ExeUser);
    }
};

// Counts how many of the two version columns exist in the system table. 0 means a database that
// predates them, 2 means both exist, and -1 means the count query returned no row.
int colunasVersao(platform::db::Database& banco)
{
    Transaction tr(banco);
    Query q(tr, QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'TAB_PARAMETRO' "
                               "and RDB$FIELD_NAME in ('VERSAO_ERP', 'SCRIPT_RODADO')"));
    q.open();
    const int n = q.next() ? int(q.value(0).toInteger()) : -1;
    q.close();
    tr.commit();
    return n;
}

// All commands run in one transaction and are committed together.
void executa(platform::db::Database& banco, const QStringList& comandos)
{
    Transaction tr(banco);
    for (const QString& c : comandos)
        Query::exec(tr, c);
    tr.commit();
}

// VERSAO_ERP and SCRIPT_RODADO of the single TAB_PARAMETRO row, seen from
// another attachment (so only what was committed).
struct Versao {
    // The null flags start as true, so a query that returns no row looks null. linhas counts the
    // rows; the loop keeps the last row's values, and callers check that linhas is 1.
    bool versaoNula = true, scriptNulo = true;
    QString versao, script;
    int linhas = 0;
};
// A second attachment sees only committed data, so a value still held in an uncommitted
// transaction of the first connection would not show here. The extra attachment is closed before
// returning.
Versao leVersao(const TestDatabase& tdb)
{
    auto outro = tdb.attachAgain();
    Versao v;
    {
        Transaction tr(*outro);
        Query q(tr, QStringLiteral("select VERSAO_ERP, SCRIPT_RODADO from TAB_PARAMETRO"));
        q.open();
        while (q.next()) {
            ++v.linhas;
            v.versaoNula = q.value(0).isNull();
            v.versao = q.value(0).toString();
            v.scriptNulo = q.value(1).isNull();
            v.script = q.value(1).toString();
        }
        q.close();
        tr.commit();
    }
    outro->close();
    return v;
}

// Finds the notice by its object name among the top-level widgets. Returns nullptr when there is
// none, or when the match is not a QDialog.
QDialog* janelaAviso()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("TfrmMensagemConfirmarGenerica"))
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

// Deleting a dialog removes it from the top-level list, so the loop ends. Without this, a notice
// left by one test would fail the janelaAviso() == nullptr check of the next.
void descartaJanelasAviso()
{
    while (QDialog* d = janelaAviso())
        delete d;
}

} // namespace

class TestAtualizacao : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once before all tests and cleanupTestCase once after them. It runs
    // init and cleanup around every test function, once for each data row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void versaoBancoCriaColunas_data();
    void versaoBancoCriaColunas();
    void versaoBancoSegundaExecucaoSoLe_data();
    void versaoBancoSegundaExecucaoSoLe();

    void caminhos_data();
    void caminhos();
    void dataArquivo();

    void marcadorDesenvolvimento();
    void comparacao_data();
    void comparacao();
    void atualizacaoDevida_data();
    void atualizacaoDevida();
    void atualizadorSomeAposDownload();
    void baixaAtualizador_data();
    void baixaAtualizador();
    void baixaAtualizadorModoUm();
    void servidorMudo();
    void falhaDoAtualizador_data();
    void falhaDoAtualizador();
    void atualizadorNaoInicia();
    void marcadorInstalador_data();
    void marcadorInstalador();

    void urlRespondeOk_data();
    void urlRespondeOk();
    void siteDisponivel_data();
    void siteDisponivel();
    void enderecoServidor_data();
    void enderecoServidor();
    void baixaArquivo_data();
    void baixaArquivo();

private:
    QString url(QString padrao) const;
    void requerTls(const QString& padrao) const;

    // One pair of loopback servers for the whole run, started in initTestCase. init resets their
    // per-test settings and the recorded request paths.
    Servidores servidores;
    // A port with nothing listening, used for the unreachable cases through the {closed}
    // placeholders.
    quint16 portaFechada = 0;
    // The bodies served at the file path and at the updater path. Downloads are compared against
    // them byte by byte.
    QByteArray corpoArquivo, corpoAtualizador;
    // Stands in for the home folder, and so for the desktop. marcadorInstalador's rows share it,
    // which is why that test empties Desktop first.
    QTemporaryDir casa;
    // One database for the checks that do not look at it, created on first use.
    platform::db::Database& bancoComum()
    {
        // Created on the first call and then reused for the rest of the run. servidorMudo calls it
        // before starting its clock, so the database setup is not counted in the timed part.
        if (!bancoComum_)
            bancoComum_ = std::make_unique<TestDatabase>();
        return bancoComum_->db();
    }
    std::unique_ptr<TestDatabase> bancoComum_;
};

void TestAtualizacao::initTestCase()
{
    // The desktop folder of this process is a temporary one: the launcher test
    // must not touch the real desktop.
    QVERIFY(casa.isValid());
    // Only the environment variables are changed here. The test expects PastaDesktop to resolve
    // under casa because of them, as marcadorInstalador checks.
    qputenv("HOME", casa.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", casa.filePath(QStringLiteral(".config")).toUtf8());
    qunsetenv("XDG_DESKTOP_DIR");
    // A proxy from the environment must not take the loopback requests elsewhere.
    qputenv("no_proxy", "127.0.0.1,localhost");
    qputenv("NO_PROXY", "127.0.0.1,localhost");

    // Must be installed before any check that could end the process. Otherwise a due update would
    // end the test run itself.
    DefineEncerramento(&encerraTeste);

    // Two different sizes and seeds, so a download that delivered the file body where the updater
    // was wanted fails the size comparison.
    corpoArquivo = bytesAleatorios(200 * 1024 + 3, 20240310);
    corpoAtualizador = bytesAleatorios(150 * 1024 + 11, 31);
    servidores.setFileBody(corpoArquivo);
    // The ports are only known once the servers listen. url() and every test depend on them, so
    // nothing can run if the start fails.
    QVERIFY(servidores.startAndWait());

    // Taken once per run. The tests expect nothing to connect to this port.
    portaFechada = LoopbackServer::closedPort(); // nothing listens there
}

void TestAtualizacao::cleanupTestCase()
{
    // The shared database is released before the servers stop.
    bancoComum_.reset();
    servidores.stop();
}

void TestAtualizacao::init()
{
    // Every test starts with no exit recorded, the full updater body, no file to remove, no
    // recorded request paths and no remembered updater failure. Tests such as comparacao rely on
    // paths() being empty unless this test made a request.
    encerramentos = 0;
    codigoEncerramento = -1;
    servidores.setUpdaterBody(corpoAtualizador);
    servidores.setRemoveBeforeAnswer(QString());
    servidores.clearPaths();
    DefineFalhaAtualizacao(QString());
}

void TestAtualizacao::cleanup()
{
    descartaJanelasAviso();
    // Clears the executable path so the next test cannot act on the tree of an Instalacao that has
    // already been removed.
    DefineExecutavel(QString());
}

QString TestAtualizacao::url(QString padrao) const
{
    return padrao.replace(QLatin1String("{http}"), QStringLiteral("http://127.0.0.1:%1").arg(servidores.httpPort()))
        .replace(QLatin1String("{https}"), QStringLiteral("https://127.0.0.1:%1").arg(servidores.httpsPort()))
        .replace(QLatin1String("{closed}"), QStringLiteral("http://127.0.0.1:%1").arg(portaFechada))
        .replace(QLatin1String("{httpHost}"), QStringLiteral("127.0.0.1:%1").arg(servidores.httpPort()))
        .replace(QLatin1String("{httpsHost}"), QStringLiteral("127.0.0.1:%1").arg(servidores.httpsPort()))
        .replace(QLatin1String("{closedHost}"), QStringLiteral("127.0.0.1:%1").arg(portaFechada))
        .replace(QLatin1String("{port}"), QString::number(servidores.httpPort()));
}

void TestAtualizacao::requerTls(const QString& padrao) const
{
    if (padrao.contains(QLatin1String("{https")) && !servidores.tlsReady())
        QSKIP("Qt has no TLS backend here; the HTTPS server cannot run");
}

// ---------------------------------------------------------------------------
// Version columns

void TestAtualizacao::versaoBancoCriaColunas_data()
{
    // The expected script is the highest log number, not the last one inserted: {7, 42, 15} gives
    // "42". An empty log gives a null string here and SQL NULL in the table.
    QTest::addColumn<QList<int>>("scripts");
    QTest::addColumn<QString>("scriptRodado");

    QTest::newRow("several scripts, highest not the last inserted") << QList<int>{7, 42, 15} << QStringLiteral("42");
    QTest::newRow("one script") << QList<int>{1} << QStringLiteral("1");
    QTest::newRow("no script applied yet") << QList<int>{} << QString();
}

void TestAtualizacao::versaoBancoCriaColunas()
{
    QFETCH(QList<int>, scripts);
    QFETCH(QString, scriptRodado);

    TestDatabase tdb;
    // A fresh TestDatabase has neither column, so the call below must create both.
    QCOMPARE(colunasVersao(tdb.db()), 0); // an old database
    QStringList inserts;
    for (int n : scripts)
        inserts << QStringLiteral("insert into MOV_LOG_ATUALIZACAO (NO_LOG_ATUALIZACAO) values (%1)").arg(n);
    executa(tdb.db(), inserts);

    // Both globals are filled with junk first, so a call that left them unchanged cannot pass the
    // comparisons.
    sVersaoERP = sScriptRodado = QStringLiteral("lixo");
    VerificaVersaoBanco(tdb.db());

    QCOMPARE(colunasVersao(tdb.db()), 2);
    QCOMPARE(sVersaoERP, QStringLiteral("Versao Inicial"));
    QCOMPARE(sScriptRodado, scriptRodado);
    const Versao v = leVersao(tdb); // committed, seen by another attachment
    QCOMPARE(v.linhas, 1);
    QVERIFY(!v.versaoNula);
    QCOMPARE(v.versao, QStringLiteral("Versao Inicial"));
    // SCRIPT_RODADO is NULL exactly when the log was empty.
    QCOMPARE(v.scriptNulo, scripts.isEmpty());
    QCOMPARE(v.script, scriptRodado);

    // The column types: a 30-character text and an integer.
    Transaction tr(tdb.db());
    Query q(tr, QStringLiteral("select VERSAO_ERP, SCRIPT_RODADO from TAB_PARAMETRO"));
    q.open();
    QCOMPARE(q.column(0).type, platform::db::Column::Type::Varchar);
    QCOMPARE(q.column(0).length, 30);
    QCOMPARE(q.column(1).type, platform::db::Column::Type::Integer);
    q.close();
    tr.commit();
}

void TestAtualizacao::versaoBancoSegundaExecucaoSoLe_data()
{
    QTest::addColumn<QString>("versaoGravada"); // null: SQL NULL
    QTest::addColumn<QString>("scriptGravado");  // null: SQL NULL
    QTest::addColumn<QString>("versaoLida");

    // Each row stores values after the first run and expects the second run to read them back as
    // stored. The only exception is a NULL version, which reads as the initial text while the
    // column stays NULL.
    QTest::newRow("values changed later") << QStringLiteral("2.7.0 build 14") << QStringLiteral("57")
                                          << QStringLiteral("2.7.0 build 14");
    QTest::newRow("null version reads the initial text") << QString() << QStringLiteral("3") << QStringLiteral("Versao Inicial");
    QTest::newRow("null script") << QStringLiteral("x") << QString() << QStringLiteral("x");
}

void TestAtualizacao::versaoBancoSegundaExecucaoSoLe()
{
    QFETCH(QString, versaoGravada);
    QFETCH(QString, scriptGravado);
    QFETCH(QString, versaoLida);

    TestDatabase tdb;
    // The first call creates the columns and copies 5 into them. The second call below must only
    // read.
    executa(tdb.db(), {QStringLiteral("insert into MOV_LOG_ATUALIZACAO (NO_LOG_ATUALIZACAO) values (5)")});
    VerificaVersaoBanco(tdb.db());
    QCOMPARE(colunasVersao(tdb.db()), 2);

    // Text goes through platform::db::quoted, while the script is placed unquoted because the
    // column is an integer. A null QString becomes the SQL word null.
    const auto literal = [](const QString& s) { return s.isNull() ? QStringLiteral("null") : platform::db::quoted(s); };
    executa(tdb.db(), {QStringLiteral("update TAB_PARAMETRO set VERSAO_ERP = %1, SCRIPT_RODADO = %2")
                           .arg(literal(versaoGravada), scriptGravado.isNull() ? QStringLiteral("null") : scriptGravado),
                       // a newer script in the log must not be copied again
                       QStringLiteral("insert into MOV_LOG_ATUALIZACAO (NO_LOG_ATUALIZACAO) values (900)")});

    sVersaoERP = sScriptRodado = QStringLiteral("lixo");
    VerificaVersaoBanco(tdb.db());

    QCOMPARE(sVersaoERP, versaoLida);
    // Expects the stored script, not 900 from the newer log entry.
    QCOMPARE(sScriptRodado, scriptGravado.isNull() ? QString() : scriptGravado);
    QCOMPARE(colunasVersao(tdb.db()), 2);
    const Versao v = leVersao(tdb); // nothing was written back
    QCOMPARE(v.versaoNula, versaoGravada.isNull());
    QCOMPARE(v.versao, versaoGravada.isNull() ? QString() : versaoGravada);
    QCOMPARE(v.scriptNulo, scriptGravado.isNull());
    QCOMPARE(v.script, scriptGravado.isNull() ? QString() : scriptGravado);
}

// ---------------------------------------------------------------------------
// Paths

void TestAtualizacao::caminhos_data()
{
    // Each row expects the program folder to be the executable's folder, and the update folder to
    // be "Update" beside the folder that holds the connection INI. For example,
    // "/srv/Sistema\Dados/conexao.ini" gives "/srv/Sistema/Update". With one separator,
    // "Dados/conexao.ini" gives "Dados/Update", and a bare "conexao.ini" gives plain "Update".
    QTest::addColumn<QString>("executavel");
    QTest::addColumn<QString>("iniConexao");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("pastaPrograma");  // with '/', compared in native form
    QTest::addColumn<QString>("pastaAtualizacao");

    QTest::newRow("sibling of the data folder, blanks")
        << "/opt/Programa Orvalen/orvalenArmazenagem" << "/srv/Sistema Orvalen/Dados/conexao.ini" << "orvalenArmazenagem"
        << "/opt/Programa Orvalen" << "/srv/Sistema Orvalen/Update";
    QTest::newRow("several blanks in a row, with extension")
        << "/home/Meu  Usuario/A B/orvalenArmazenagem.exe" << "/mnt/Servidor  Central/Sistema X/Dados/conexao.ini"
        << "orvalenArmazenagem.exe" << "/home/Meu  Usuario/A B" << "/mnt/Servidor  Central/Sistema X/Update";
    // Written by a Windows installation: backslashes are folder separators too.
    QTest::newRow("windows share") << "/opt/orvalen/orvalenArmazenagem" << "\\\\srv\\Sistema\\Dados\\conexao.ini"
                                   << "orvalenArmazenagem" << "/opt/orvalen" << "//srv/Sistema/Update";
    QTest::newRow("windows drive") << "/opt/orvalen/orvalenArmazenagem" << "C:\\Orvalen Sistemas\\Dados\\conexao.ini"
                                   << "orvalenArmazenagem" << "/opt/orvalen" << "C:/Orvalen Sistemas/Update";
    QTest::newRow("mixed separators") << "/opt/orvalen/orvalenArmazenagem" << "/srv/Sistema\\Dados/conexao.ini"
                                      << "orvalenArmazenagem" << "/opt/orvalen" << "/srv/Sistema/Update";
    // Fewer than two separators: "Update" beside the connection INI.
    QTest::newRow("one separator") << "/opt/orvalen/orvalenArmazenagem" << "Dados/conexao.ini" << "orvalenArmazenagem"
                                   << "/opt/orvalen" << "Dados/Update";
    QTest::newRow("no separator") << "/opt/orvalen/orvalenArmazenagem" << "conexao.ini" << "orvalenArmazenagem"
                                  << "/opt/orvalen" << "Update";
}

void TestAtualizacao::caminhos()
{
    QFETCH(QString, executavel);
    QFETCH(QString, iniConexao);
    QFETCH(QString, nome);
    QFETCH(QString, pastaPrograma);
    QFETCH(QString, pastaAtualizacao);

    DefineExecutavel(executavel);
    // The database argument plays no part in any expected value of these rows.
    PreparaCaminhosAtualizacao(QStringLiteral("srv:/dados/banco.fdb"), iniConexao);

    const QString programa = QDir::toNativeSeparators(pastaPrograma);
    const QString update = QDir::toNativeSeparators(pastaAtualizacao);
    QCOMPARE(Caminhos.nomePrograma, nome);
    QCOMPARE(Caminhos.pastaPrograma, programa);
    QCOMPARE(Caminhos.pastaAtualizacao, update);
    // Each blank becomes "§", so two blanks in a row become two "§" and the path can be passed as
    // a single command-line word. The two checks after this confirm that no blank is left.
    QCOMPARE(Caminhos.pastaProgramaParam, QString(programa).replace(u' ', QStringLiteral("§")));
    QCOMPARE(Caminhos.pastaAtualizacaoParam, QString(update).replace(u' ', QStringLiteral("§")));
    QVERIFY(!Caminhos.pastaProgramaParam.contains(u' '));
    QVERIFY(!Caminhos.pastaAtualizacaoParam.contains(u' '));
}

void TestAtualizacao::dataArquivo()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("com data.bin"));
    QVERIFY(escreve(arquivo, "x"));
    QVERIFY(os::setFileModified(arquivo, QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5, 678))));
    // The expected text has the day first, then the month, the four-digit year, and a 24-hour time
    // to the second. The 678 ms set on the file do not appear. A missing file gives an empty
    // string rather than a failure.
    QCOMPARE(DataArquivo(arquivo), QStringLiteral("02/01/2023 03:04:05"));
    QCOMPARE(DataArquivo(dir.filePath(QStringLiteral("nao existe"))), QString());
}

// ---------------------------------------------------------------------------
// The update check

void TestAtualizacao::marcadorDesenvolvimento()
{
    // Everything else would be due: installer marker, missing updater (with a
    // server that would serve it), a different published copy... but nothing runs.
    TestDatabase tdb;
    // Every other reason to act is prepared so the marker's effect can be seen. With
    // DebugarSistema.tmp in the program folder, the test expects true, one Warning with Ok, and
    // nothing else. No Update folder, no version columns (still 0, unlike every comparacao row),
    // no marker removed, no launcher, no request, no notice and no exit.
    Instalacao inst;
    QVERIFY(inst.prepara());
    QVERIFY(inst.configura(url("{httpHost}"), QString()));
    QVERIFY(escreve(inst.pastaPrograma + QStringLiteral("/DebugarSistema.tmp"), ""));
    const QString marcador = inst.pastaPrograma + QStringLiteral("/Exec-") + inst.nome + QStringLiteral(".ini");
    const QString marcadorAntigo = inst.pastaPrograma + QStringLiteral("/Exec-") + inst.nome;
    QVERIFY(escreve(marcador, "[configuracao]\n"));
    QVERIFY(escreve(marcadorAntigo, ""));
    // Desktop exists so that a launcher would have somewhere to go, which gives the emptiness
    // check further down its meaning.
    QVERIFY(QDir().mkpath(casa.filePath(QStringLiteral("Desktop"))));

    RecordingMessages mensagens;
    QCOMPARE(VerificaAtualizacao(tdb.db(), 1), true);

    QCOMPARE(mensagens.count(), 1);
    QCOMPARE(mensagens.last().icon, Icon::Warning);
    QCOMPARE(mensagens.last().buttons, Buttons::Ok);
    QCOMPARE(mensagens.last().text, QStringLiteral("O aplicativo ") + inst.nome + QStringLiteral(" não será atualizado. A pasta ")
                                        + QDir::toNativeSeparators(inst.pastaPrograma)
                                        + QStringLiteral(" está com o arquivo DebugarSistema.tmp"));
    QVERIFY(!QFileInfo::exists(inst.pastaUpdate));
    QCOMPARE(colunasVersao(tdb.db()), 0);
    QVERIFY(QFileInfo::exists(marcador));
    QVERIFY(QFileInfo::exists(marcadorAntigo));
    QVERIFY(QDir(casa.filePath(QStringLiteral("Desktop"))).isEmpty());
    QVERIFY(servidores.paths().isEmpty());
    QVERIFY(janelaAviso() == nullptr);
    QCOMPARE(encerramentos, 0);
}

void TestAtualizacao::comparacao_data()
{
    // Only mode 1 compares the two copies. In modes 0 and 2 the test expects true whatever the
    // published copy looks like, even when it is missing.
    QTest::addColumn<int>("modo");
    QTest::addColumn<qint64>("publicado"); // ms from the executable's time; -1: no published copy
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<QString>("mensagem"); // {update} and {nome} replaced

    const QString faltaPublicado = QStringLiteral("Falha na atualização do aplicativo. Não foi encontrado o arquivo {nome} na pasta "
                                                  "{update}.\nO Sistema será finalizado.");
    QTest::newRow("same time") << 1 << qint64(0) << true << QString();
    // A difference under one second counts as the same time: the base has no milliseconds, so +999
    // ms stays in the same second.
    QTest::newRow("same second, other milliseconds") << 1 << qint64(999) << true << QString();
    // In mode 1 a missing published copy returns false with one Warning that names the missing
    // file and the native Update folder.
    QTest::newRow("published copy missing") << 1 << qint64(-1) << false << faltaPublicado;
    QTest::newRow("mode 0: no comparison, copy missing") << 0 << qint64(-1) << true << QString();
    QTest::newRow("mode 0: no comparison, copy differs") << 0 << qint64(60000) << true << QString();
    QTest::newRow("mode 2: no comparison") << 2 << qint64(-86400000) << true << QString();
}

void TestAtualizacao::comparacao()
{
    QFETCH(int, modo);
    QFETCH(qint64, publicado);
    QFETCH(bool, resultado);
    QFETCH(QString, mensagem);

    Instalacao inst;
    QVERIFY(inst.prepara());
    // The updater is in place, so none of these rows needs a download, and any request would show
    // up in paths().
    QVERIFY(inst.colocaAtualizador());
    if (publicado >= 0)
        QVERIFY(inst.publica(publicado));

    RecordingMessages mensagens;
    QCOMPARE(VerificaAtualizacao(bancoComum(), modo), resultado);

    if (mensagem.isEmpty()) {
        QVERIFY2(mensagens.isEmpty(), qPrintable(mensagens.texts().join(u'|')));
    } else {
        QCOMPARE(mensagens.count(), 1);
        QCOMPARE(mensagens.last().icon, Icon::Warning);
        QCOMPARE(mensagens.last().text,
                 mensagem.replace(QLatin1String("{update}"), QDir::toNativeSeparators(inst.pastaUpdate))
                     .replace(QLatin1String("{nome}"), inst.nome));
    }
    QVERIFY(janelaAviso() == nullptr);
    QCOMPARE(encerramentos, 0);
    QVERIFY(servidores.paths().isEmpty()); // the updater was there: nothing downloaded
    QTest::qWait(200);                      // an updater started by mistake would have written by now
    QVERIFY(!QFileInfo::exists(inst.argumentos()));
    QCOMPARE(colunasVersao(bancoComum()), 2); // the version columns are handled in every mode
}

void TestAtualizacao::atualizacaoDevida_data()
{
    // Both rows expect the update to start, with false returned, one exit with code 0 and no
    // message.
    QTest::addColumn<qint64>("publicado");
    // The comparison is for inequality: an older published copy updates too.
    // Each row waits the notice's five seconds.
    QTest::newRow("published copy newer") << qint64(1000);
    QTest::newRow("published copy older") << qint64(-3 * 86400000LL);
}

void TestAtualizacao::atualizacaoDevida()
{
    QFETCH(qint64, publicado);

    Instalacao inst;
    QVERIFY(inst.prepara());
    QVERIFY(inst.colocaAtualizador());
    QVERIFY(inst.publica(publicado));

    RecordingMessages mensagens;
    QElapsedTimer relogio;
    relogio.start();
    QCOMPARE(VerificaAtualizacao(bancoComum(), 1), false);
    // Measured around the whole call. The notice's five seconds must be part of it.
    const qint64 decorrido = relogio.elapsed();

    QVERIFY2(mensagens.isEmpty(), qPrintable(mensagens.texts().join(u'|')));
    QCOMPARE(encerramentos, 1);
    QCOMPARE(codigoEncerramento, 0);

    // The notice, shown for five seconds and closed again.
    QPointer<QDialog> aviso = janelaAviso();
    QVERIFY(aviso);
    QCOMPARE(aviso->windowTitle(), QStringLiteral("Aviso do Sistema"));
    auto* lbl = aviso->findChild<QLabel*>(QStringLiteral("lblMensagem"));
    QVERIFY(lbl);
    QCOMPARE(lbl->text(), QStringLiteral("AVISO: Existe uma nova versão do aplicativo ") + inst.nome
                              + QStringLiteral(". A atualização será feita automaticamente. Aguarde..."));
    QVERIFY(lbl->wordWrap());
    // After the call the notice still exists but is hidden, at a fixed 540 by 80 size. cleanup
    // deletes it.
    QCOMPARE(aviso->size(), QSize(540, 80));
    QVERIFY(!aviso->isVisible());
    // 4900 rather than 5000 leaves 100 ms for timer granularity.
    QVERIFY2(decorrido >= 4900, qPrintable(QString::number(decorrido)));

    // The updater, started with the paths as single words.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(inst.argumentos()), 10000);
    // One argument per line as printf wrote them; SkipEmptyParts drops the empty piece after the
    // final line feed.
    const QStringList argumentos = QString::fromUtf8(le(inst.argumentos())).split(u'\n', Qt::SkipEmptyParts);
    const QString update = QDir::toNativeSeparators(inst.pastaUpdate);
    const QString programa = QDir::toNativeSeparators(inst.pastaPrograma);
    // Without blanks in both folders the "§" comparison below would prove nothing.
    QVERIFY(update.contains(u' ') && programa.contains(u' '));
    // The order is part of the expectation: @F1, then @M with the Update folder, @E with the
    // program folder and @A with the program's name, each folder in native form with "§" for
    // blanks.
    QCOMPARE(argumentos, (QStringList{QStringLiteral("@F1"), QStringLiteral("@M") + QString(update).replace(u' ', QStringLiteral("§")),
                                      QStringLiteral("@E") + QString(programa).replace(u' ', QStringLiteral("§")),
                                      QStringLiteral("@A") + inst.nome}));
}

void TestAtualizacao::atualizadorSomeAposDownload()
{
    // The updater is missing and its download succeeds, but the downloaded file
    // is gone before it can be renamed (removed by an antivirus while the
    // download ran): the update that is due then cannot start.
    Instalacao inst;
    QVERIFY(inst.prepara());
    // Skips before any configuration when there is no TLS, since the download here must go over
    // HTTPS.
    requerTls(QStringLiteral("{httpsHost}"));
    QVERIFY(inst.configura(url("{httpsHost}"), QStringLiteral("N")));
    QVERIFY(inst.publica(5000));
    // The server deletes the temporary download name before it answers. The test expects the
    // request to have been made, both files to be absent, and false with the missing-updater
    // message, which uses the Windows file name as written.
    servidores.setRemoveBeforeAnswer(inst.temporario());

    RecordingMessages mensagens;
    QCOMPARE(VerificaAtualizacao(bancoComum(), 1), false);

    QVERIFY(servidores.paths().contains(CaminhoAtualizadorNoServidor));
    QCOMPARE(mensagens.count(), 1);
    QCOMPARE(mensagens.last().icon, Icon::Warning);
    QCOMPARE(mensagens.last().text, QStringLiteral("Falha na atualização do aplicativo. Não foi encontrado o arquivo "
                                                   "orvalenAtualizador.exe na pasta ")
                                        + QDir::toNativeSeparators(inst.pastaUpdate)
                                        + QStringLiteral(".\nO Sistema será finalizado."));
    QVERIFY(!QFileInfo::exists(inst.atualizador()));
    QVERIFY(!QFileInfo::exists(inst.temporario()));
    QVERIFY(janelaAviso() == nullptr);
    QCOMPARE(encerramentos, 0);
}

void TestAtualizacao::baixaAtualizador_data()
{
    // The server is written without a scheme. "N" turns certificate verification off; an empty
    // value leaves the key out, and these rows expect a self-signed certificate not to be accepted
    // then.
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("verificar");
    QTest::addColumn<bool>("servido"); // the server has the updater
    QTest::addColumn<bool>("baixado");

    QTest::newRow("https, verification off") << "{httpsHost}" << "N" << true << true;
    // What is downloaded is run: a failed HTTPS attempt is never repeated over plain HTTP.
    QTest::newRow("https refused: no http fallback") << "{httpHost}" << "" << true << false;
    QTest::newRow("https refused, verification off: no http fallback") << "{httpHost}" << "N" << true << false;
    QTest::newRow("self-signed certificate not trusted") << "{httpsHost}" << "" << true << false;
    QTest::newRow("server unreachable") << "{closedHost}" << "" << true << false;
    QTest::newRow("server without the updater") << "{httpsHost}" << "N" << false << false;
}

void TestAtualizacao::baixaAtualizador()
{
    QFETCH(QString, servidor);
    QFETCH(QString, verificar);
    QFETCH(bool, servido);
    QFETCH(bool, baixado);
    requerTls(servidor);

    // No Update folder yet: the check creates it before downloading into it.
    Instalacao inst;
    QVERIFY(inst.prepara());
    QVERIFY(inst.configura(url(servidor), verificar));
    if (!servido)
        servidores.setUpdaterBody(QByteArray());

    // An update is due: after a failed download the installed version runs all the same.
    QVERIFY(inst.publica(60000));

    RecordingMessages mensagens;
    QElapsedTimer relogio;
    relogio.start();
    // Mode 0, so the due update never hands over and every row expects true, whether or not the
    // download worked.
    const bool resultado = VerificaAtualizacao(bancoComum(), 0);
    // The whole check, failed attempts included, must finish within 20 s.
    QVERIFY(relogio.elapsed() < 20000);

    QVERIFY(QFileInfo(inst.pastaUpdate).isDir());
    QVERIFY(!QFileInfo::exists(inst.temporario()));
    QCOMPARE(encerramentos, 0);
    QCOMPARE(resultado, true);
    if (baixado) {
        QVERIFY2(mensagens.isEmpty(), qPrintable(mensagens.texts().join(u'|')));
        QVERIFY(servidores.paths().contains(CaminhoAtualizadorNoServidor));
        const QByteArray bytes = le(inst.atualizador());
        QCOMPARE(bytes.size(), corpoAtualizador.size());
        QVERIFY(bytes == corpoAtualizador);
        // The downloaded updater must be executable, and the Update folder must then hold exactly
        // the updater and the published copy.
        QVERIFY(QFileInfo(inst.atualizador()).isExecutable());
        QStringList esperados{QFileInfo(inst.atualizador()).fileName(), inst.nome};
        esperados.sort();
        QCOMPARE(QDir(inst.pastaUpdate).entryList(QDir::Files, QDir::Name), esperados);
    } else {
        // Nothing was asked of the plain server: no request reached it, HTTPS or not.
        if (servidor == QLatin1String("{httpHost}"))
            QVERIFY2(servidores.paths().isEmpty(), servidores.paths().join(' ').constData());
        // After a failed download the updater is absent, one Ok message explains it, and the
        // published copy is the only file in the Update folder.
        QVERIFY(!QFileInfo::exists(inst.atualizador()));
        QCOMPARE(mensagens.count(), 1);
        QCOMPARE(mensagens.last().buttons, Buttons::Ok);
        QCOMPARE(mensagens.last().text,
                 QStringLiteral("Não foi possível baixar o aplicativo para atualização inicial do seu sistema. Tente novamente "
                                "mais tarde ou entre em contato com o suporte técnico da Orvalen."));
        QCOMPARE(QDir(inst.pastaUpdate).entryList(QDir::Files), QStringList{inst.nome});
    }
}

void TestAtualizacao::baixaAtualizadorModoUm()
{
    // At the real start (mode 1) with an update due, a failed download shows its
    // message, hands over to nothing and lets the installed version run.
    Instalacao inst;
    QVERIFY(inst.prepara());
    // The plain server as the host means the download fails without any request reaching it, as
    // paths() then confirms.
    QVERIFY(inst.configura(url("{httpHost}"), QString()));
    QVERIFY(inst.publica(60000));

    RecordingMessages mensagens;
    QCOMPARE(VerificaAtualizacao(bancoComum(), 1), true);
    QCOMPARE(mensagens.count(), 1);
    QVERIFY(mensagens.last().text.startsWith(QStringLiteral("Não foi possível baixar o aplicativo")));
    QVERIFY(servidores.paths().isEmpty());
    QVERIFY(!QFileInfo::exists(inst.atualizador()));
    QVERIFY(janelaAviso() == nullptr);
    QCOMPARE(encerramentos, 0);
}

void TestAtualizacao::servidorMudo()
{
    // A server that accepts the connection and never answers (a hung web server,
    // a firewall that swallows the packets) costs the start-up the reachability
    // check's time limit once, and nothing is tried after it.
    QCOMPARE(TempoLimiteVerificacaoServidor, 3);
    struct Muda : LoopbackServer::Session {
        // Discards whatever arrives and never writes, so each connection stays open with no
        // answer.
        void received(LoopbackServer::Peer&, QByteArray& buffer) override { buffer.clear(); }
    };
    // The factory gives each connection its own silent session.
    LoopbackServer mudo(LoopbackServer::Transport::Plain, [] { return std::make_unique<Muda>(); });
    QVERIFY(mudo.startAndWait());

    Instalacao inst;
    QVERIFY(inst.prepara());
    QVERIFY(inst.configura(QStringLiteral("127.0.0.1:%1").arg(mudo.port()), QStringLiteral("N")));
    QVERIFY(inst.publica(60000));

    platform::db::Database& banco = bancoComum(); // created before the clock starts
    RecordingMessages mensagens;
    QElapsedTimer relogio;
    relogio.start();
    QCOMPARE(VerificaAtualizacao(banco, 1), true);
    const qint64 decorrido = relogio.elapsed();
    mudo.stop();

    // Generous bound for a loaded machine; without the limit the check waited 30 s and more.
    QVERIFY2(decorrido < 3 * TempoLimiteVerificacaoServidor * 1000, qPrintable(QString::number(decorrido)));
    QCOMPARE(mensagens.count(), 1);
    QVERIFY(mensagens.last().text.startsWith(QStringLiteral("Não foi possível baixar o aplicativo")));
    QCOMPARE(encerramentos, 0);
}

void TestAtualizacao::falhaDoAtualizador_data()
{
    // The rows expect the value that follows "--falha-atualizacao" anywhere in the list, trimmed,
    // so " motivo " gives "motivo". With nothing after the flag the reason is "motivo não
    // informado".
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("motivo");

    QTest::newRow("reason given") << QStringList{"--falha-atualizacao", "Não foi possível criar /x/y.tmp: acesso negado"}
                                  << "Não foi possível criar /x/y.tmp: acesso negado";
    QTest::newRow("among other arguments") << QStringList{"-a", "--falha-atualizacao", " motivo ", "b"} << "motivo";
    QTest::newRow("no reason") << QStringList{"--falha-atualizacao"} << "motivo não informado";
}

void TestAtualizacao::falhaDoAtualizador()
{
    // The updater could not replace the program and started the installed one with
    // the reason: it is shown, and the installed version runs instead of handing
    // over to the updater again (which would repeat the failure in a loop).
    QFETCH(QStringList, argumentos);
    QFETCH(QString, motivo);

    Instalacao inst;
    QVERIFY(inst.prepara());
    QVERIFY(inst.colocaAtualizador());
    QVERIFY(inst.publica(60000));

    // The reason is read before the check and stays remembered, so the check reports it. init
    // clears it with DefineFalhaAtualizacao(QString()) before the next test.
    LeArgumentosAtualizacao(argumentos);
    QCOMPARE(FalhaAtualizacao(), motivo);

    RecordingMessages mensagens;
    // The updater is present and an update is due, yet with a remembered failure the test expects
    // true, one Warning that ends with the reason, no notice, no exit, and no updater started.
    QCOMPARE(VerificaAtualizacao(bancoComum(), 1), true);
    QCOMPARE(mensagens.count(), 1);
    QCOMPARE(mensagens.last().icon, Icon::Warning);
    QCOMPARE(mensagens.last().text, QStringLiteral("Não foi possível atualizar o aplicativo ") + inst.nome
                                        + QStringLiteral(". A versão instalada será usada.\n") + motivo);
    QCOMPARE(encerramentos, 0);
    QVERIFY(janelaAviso() == nullptr);
    // Gives a wrongly started fake updater time to write its file before its absence is checked.
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(inst.argumentos()));

    // Without the argument nothing is remembered.
    LeArgumentosAtualizacao({});
    QVERIFY(FalhaAtualizacao().isEmpty());
}

void TestAtualizacao::atualizadorNaoInicia()
{
    // The updater is there but cannot be started (no permission to run it): the
    // program says so and goes on with the installed version instead of ending
    // with nothing started. Waits the notice's five seconds.
    Instalacao inst;
    QVERIFY(inst.prepara());
    QVERIFY(inst.colocaAtualizador());
    // Replaces all permissions with the owner's read and write, so the execute bits that
    // colocaAtualizador set are gone.
    QVERIFY(QFile::setPermissions(inst.atualizador(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(inst.publica(60000));

    RecordingMessages mensagens;
    QCOMPARE(VerificaAtualizacao(bancoComum(), 1), true);
    QCOMPARE(encerramentos, 0);
    QCOMPARE(mensagens.count(), 1);
    QCOMPARE(mensagens.last().icon, Icon::Warning);
    // The message ends with the updater's path exactly as the Instalacao builds it.
    QCOMPARE(mensagens.last().text, QStringLiteral("Não foi possível atualizar o aplicativo ") + inst.nome
                                        + QStringLiteral(". A versão instalada será usada.\nNão foi possível iniciar ")
                                        + inst.atualizador());
}

void TestAtualizacao::marcadorInstalador_data()
{
    QTest::addColumn<bool>("novo");   // "Exec-<program>.ini"
    QTest::addColumn<bool>("antigo"); // "Exec-<program>"

    QTest::newRow("both markers") << true << true;
    QTest::newRow("marker INI only") << true << false;
    QTest::newRow("older marker only: no launcher") << false << true;
}

void TestAtualizacao::marcadorInstalador()
{
    QFETCH(bool, novo);
    QFETCH(bool, antigo);

    const QString desktop = casa.filePath(QStringLiteral("Desktop"));
    QVERIFY(QDir().mkpath(desktop));
    // Never the real desktop.
    QCOMPARE(PastaDesktop(), QDir::toNativeSeparators(desktop) + QDir::separator());
    // casa is shared by all rows, so the launcher of an earlier row is removed first, hidden files
    // included.
    for (const QString& f : QDir(desktop).entryList(QDir::Files | QDir::Hidden))
        QVERIFY(QFile::remove(desktop + u'/' + f));

    Instalacao inst;
    QVERIFY(inst.prepara());
    QVERIFY(inst.colocaAtualizador());
    // An offset of 0 means no update is due, so only the marker handling acts and no message is
    // expected.
    QVERIFY(inst.publica(0));
    const QString marcador = inst.pastaPrograma + QStringLiteral("/Exec-") + inst.nome + QStringLiteral(".ini");
    const QString marcadorAntigo = inst.pastaPrograma + QStringLiteral("/Exec-") + inst.nome;
    if (novo)
        QVERIFY(escreve(marcador, "[configuracao]\npastamestre=\n"));
    if (antigo)
        QVERIFY(escreve(marcadorAntigo, ""));

    RecordingMessages mensagens;
    QCOMPARE(VerificaAtualizacao(bancoComum(), 1), true);
    QVERIFY2(mensagens.isEmpty(), qPrintable(mensagens.texts().join(u'|')));

    // Both markers are gone after every row, but a launcher is written only when the INI marker
    // existed.
    QVERIFY(!QFileInfo::exists(marcador));
    QVERIFY(!QFileInfo::exists(marcadorAntigo));
    const QString atalho = desktop + QStringLiteral("/Novo ") + inst.nome + QStringLiteral(".desktop");
    QCOMPARE(QDir(desktop).entryList(QDir::Files | QDir::Hidden).size(), novo ? 1 : 0);
    if (novo) {
        QVERIFY(QFileInfo::exists(atalho));
        QVERIFY(QFileInfo(atalho).isExecutable());
        const QString texto = QString::fromUtf8(le(atalho));
        QVERIFY2(texto.startsWith(QLatin1String("[Desktop Entry]\n")), qPrintable(texto));
        QVERIFY2(texto.contains(QLatin1String("\nType=Application\n")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("\nName=") + inst.nome + u'\n'), qPrintable(texto));
        // The executable path is in quotes in the Exec line because it contains blanks.
        QVERIFY2(texto.contains(QStringLiteral("\nExec=\"") + inst.executavel + QStringLiteral("\"\n")), qPrintable(texto));
    }
}

// ---------------------------------------------------------------------------
// Reachability and download

void TestAtualizacao::urlRespondeOk_data()
{
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<bool>("esperado");

    // 200 and 302 count as answering; 404 and a closed port do not.
    QTest::newRow("200") << "{http}/ok" << true;
    QTest::newRow("302") << "{http}/redirect" << true;
    QTest::newRow("404") << "{http}/missing" << false;
    QTest::newRow("no scheme: http:// prefixed, 200") << "{httpHost}/ok" << true;
    QTest::newRow("no scheme: http:// prefixed, 404") << "{httpHost}/missing" << false;
    // Without the prefix the client library would guess FTP from the host name
    // (curl resolves every "*.localhost" name to the loopback address itself).
    QTest::newRow("no scheme, host that looks like FTP") << "ftp.localhost:{port}/ok" << true;
    // A scheme already present, in any case, is kept rather than prefixed a second time.
    QTest::newRow("upper-case scheme kept") << "HTTP://{httpHost}/ok" << true;
    QTest::newRow("closed port") << "{closed}/ok" << false;
    QTest::newRow("no scheme, closed port") << "{closedHost}/ok" << false;
}

void TestAtualizacao::urlRespondeOk()
{
    QFETCH(QString, endereco);
    QFETCH(bool, esperado);
    Instalacao inst;
    QVERIFY(inst.prepara());
    QCOMPARE(UrlRespondeOk(url(endereco)), esperado);
}

void TestAtualizacao::siteDisponivel_data()
{
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<QString>("verificar");
    QTest::addColumn<bool>("esperado");

    // HTTPS: any completed request counts, whatever its status.
    QTest::newRow("https, verification off") << "{https}/ok" << "N" << true;
    QTest::newRow("https 404 still completes") << "{https}/missing" << "N" << true;
    QTest::newRow("https scheme in mixed case") << "HtTpS://{httpsHost}/missing" << "n" << true;
    QTest::newRow("https, self-signed certificate not trusted") << "{https}/ok" << "" << false;
    // HTTPS against the plain port cannot complete a request, so the site does not count as
    // available.
    QTest::newRow("https at the plain port") << "https://{httpHost}/ok" << "N" << false;
    // Anything else: the status must be 200 or 302.
    QTest::newRow("http 200") << "{http}/ok" << "" << true;
    QTest::newRow("http 302") << "{http}/redirect" << "" << true;
    QTest::newRow("http 404") << "{http}/missing" << "" << false;
    QTest::newRow("no scheme") << "{httpHost}/ok" << "" << true;
    QTest::newRow("closed port") << "{closed}/" << "" << false;
}

void TestAtualizacao::siteDisponivel()
{
    QFETCH(QString, endereco);
    QFETCH(QString, verificar);
    QFETCH(bool, esperado);
    requerTls(endereco);
    Instalacao inst;
    QVERIFY(inst.prepara());
    // The INI names a server other than the one in the URL, so only the URL argument and the
    // verification key decide the result.
    QVERIFY(inst.configura(QStringLiteral("127.0.0.1:1"), verificar));
    QElapsedTimer relogio;
    relogio.start();
    QCOMPARE(SiteDisponivel(url(endereco)), esperado);
    // Even a failing row must give its answer within 10 s.
    QVERIFY(relogio.elapsed() < 10000);
}

void TestAtualizacao::enderecoServidor_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("verificar");
    QTest::addColumn<QString>("esperado");

    // Only HTTPS is ever offered; no answer over it gives no address at all.
    QTest::newRow("https answers") << "{httpsHost}" << "N" << "https://{httpsHost}";
    QTest::newRow("https not trusted: none") << "{httpsHost}" << "" << "";
    QTest::newRow("plain server: none") << "{httpHost}" << "" << "";
    QTest::newRow("unreachable: none") << "{closedHost}" << "N" << "";
}

void TestAtualizacao::enderecoServidor()
{
    QFETCH(QString, servidor);
    QFETCH(QString, verificar);
    QFETCH(QString, esperado);
    requerTls(servidor);
    Instalacao inst;
    QVERIFY(inst.prepara());
    QVERIFY(inst.configura(url(servidor), verificar));
    // url() leaves an empty pattern empty, so the rows with no address expect an empty string.
    QCOMPARE(EnderecoServidorAtualizacao(), url(esperado));
}

void TestAtualizacao::baixaArquivo_data()
{
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<QString>("verificar");
    QTest::addColumn<bool>("esperado");

    QTest::newRow("http") << "{http}/file" << "" << true;
    QTest::newRow("http, redirect followed") << "{http}/redirect" << "" << true;
    QTest::newRow("https, verification off") << "{https}/file" << "N" << true;
    QTest::newRow("https, self-signed certificate not trusted") << "{https}/file" << "" << false;
    QTest::newRow("404") << "{http}/missing" << "" << false;
    QTest::newRow("closed port") << "{closed}/file" << "" << false;
}

void TestAtualizacao::baixaArquivo()
{
    QFETCH(QString, endereco);
    QFETCH(QString, verificar);
    QFETCH(bool, esperado);
    requerTls(endereco);
    Instalacao inst;
    QVERIFY(inst.prepara());
    QVERIFY(inst.configura(QStringLiteral("127.0.0.1:1"), verificar));

    // The target name has a blank, so the download must handle a path that is not a single word.
    const QString alvo = inst.raiz.filePath(QStringLiteral("baixado aqui.bin"));
    QVERIFY(escreve(alvo, QByteArray(512 * 1024, 'x'))); // replaced, not patched
    QCOMPARE(BaixaArquivo(url(endereco), alvo), esperado);
    if (esperado) {
        const QByteArray bytes = le(alvo);
        // A target ending in "/file" must receive the large random body. The redirect row expects
        // the four bytes "pong", which it can only get by following the redirect.
        const QByteArray conteudo = endereco.endsWith(QLatin1String("/file")) ? corpoArquivo : QByteArray("pong");
        QCOMPARE(bytes.size(), conteudo.size());
        QVERIFY(bytes == conteudo);
    }
}

QTEST_MAIN(TestAtualizacao)
#include "tst_atualizacao.moc"
