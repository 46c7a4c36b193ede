/*
 * Reads the program INI beside the executable and the suite's INI files to find the update server,
 * the support mailbox, the connection values and the shared data folder. It also turns Firebird
 * failures into causes the user can read. ConfiguracaoPrograma fixes its INI path when it is built
 * and reopens the file on each getter, so every call sees the file as it is at that moment.
 * DefineExecutavel and DefineProcuraAssistente replace file-scope state, which lets tests redirect
 * where the INI is found and how the assistant is sought. CaminhoLocal is applied to paths of this
 * machine before they are opened; names on a database server stay as written.
 */
#include "common/Configuracao.h"

#include <QCoreApplication>
#include "platform/os/System.h"
#include "platform/widgets/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/widgets/Messages.h"

#include <ibase.h>

#include <algorithm>

namespace {
// Empty until DefineExecutavel sets it; while empty, CaminhoExecutavel answers with the running
// application's own path.
QString executavel;
const QString Servidor = QStringLiteral("IniServidor");
const QString Atualizacao = QStringLiteral("Atualizacao");
const QString ServidorPadrao = QStringLiteral("atualizacao.orvalen.com.br");
const QString Suporte = QStringLiteral("Suporte");

// Reads a port from [Suporte]. Blanks around the number are dropped, and a value that is not an
// integer or lies outside 1..65535 gives padrao. For example "  587 " yields 587, while "0",
// "70000" or "abc" yield padrao.
int porta(const platform::IniFile& ini, const QString& chave, int padrao)
{
    bool ok = false;
    const int p = ini.readString(Suporte, chave).trimmed().toInt(&ok);
    return ok && p > 0 && p < 65536 ? p : padrao;
}
} // namespace

QString sVersaoERP;
QString sScriptRodado;

// The path is taken from CaminhoExecutavel now, so DefineExecutavel must run before the object is
// built for a redirected executable to change which INI is used.
ConfiguracaoPrograma::ConfiguracaoPrograma() : arquivo_(platform::os::programIniPath(CaminhoExecutavel())) {}

QString ConfiguracaoPrograma::iniServidor() const
{
    return platform::IniFile(arquivo_).readString(Servidor, QStringLiteral("nomearquivo"));
}

void ConfiguracaoPrograma::gravaIniServidor(const QString& caminho) const
{
    platform::IniFile ini(arquivo_);
    // A missing key is written even when caminho is empty, because valueExists tells an absent key
    // from an empty value.
    if (ini.valueExists(Servidor, QStringLiteral("nomearquivo"))
        && ini.readString(Servidor, QStringLiteral("nomearquivo")) == caminho)
        return;
    ini.writeString(Servidor, QStringLiteral("nomearquivo"), caminho);
}

QString ConfiguracaoPrograma::servidorAtualizacao() const
{
    // An absent or blank entry falls back to the default host; blanks around a given host are
    // dropped.
    const QString s = platform::IniFile(arquivo_).readString(Atualizacao, QStringLiteral("servidor")).trimmed();
    return s.isEmpty() ? ServidorPadrao : s;
}

bool ConfiguracaoPrograma::verificacaoCertificadoDesligada() const
{
    // Only "N", in either case and with or without surrounding blanks, turns verification off; any
    // other text, "NAO" included, keeps it on.
    return platform::IniFile(arquivo_).readString(Atualizacao, QStringLiteral("VerificarCertificado")).trimmed().toUpper() == QLatin1String("N");
}

ConfiguracaoSuporte ConfiguracaoPrograma::suporte() const
{
    const platform::IniFile ini(arquivo_);
    // Trims the entry and substitutes padrao when the result is empty, so a key holding only
    // blanks counts as absent.
    auto texto = [&](const QString& chave, const QString& padrao) {
        const QString v = ini.readString(Suporte, chave).trimmed();
        return v.isEmpty() ? padrao : v;
    };
    ConfiguracaoSuporte s;
    s.servidor = texto(QStringLiteral("servidor"), QStringLiteral("mail.orvalen.com.br"));
    s.email = texto(QStringLiteral("email"), QStringLiteral("avisos@orvalen.com.br"));
    // The password is taken as written (blanks may belong to it).
    s.senha = ini.readString(Suporte, QStringLiteral("senha"));
    // An absent key and an empty entry both end here and take the built-in value.
    if (s.senha.isEmpty())
        s.senha = QStringLiteral("73#Pelican5");
    // porta rejects non-numeric or out-of-range entries, so a bad entry silently gives 465 or 110
    // rather than failing.
    s.portaSmtp = porta(ini, QStringLiteral("portaSmtp"), 465);
    s.portaPop3 = porta(ini, QStringLiteral("portaPop3"), 110);
    // Mirrors verificacaoCertificadoDesligada for this section: only "N" turns checking off.
    s.verificarCertificado = ini.readString(Suporte, QStringLiteral("VerificarCertificado")).trimmed().toUpper() != QLatin1String("N");
    // An absent key stays an empty path; backslashes become slashes off Windows.
    s.arquivoCA = CaminhoLocal(ini.readString(Suporte, QStringLiteral("ArquivoCA")).trimmed());
    return s;
}

// On Windows the text is returned unchanged; elsewhere each backslash becomes a slash, e.g.
// "..\Dados\con.ini" becomes "../Dados/con.ini".
QString CaminhoLocal(const QString& caminho)
{
#ifdef Q_OS_WIN
    return caminho;
#else
    QString c = caminho;
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return c;
#endif
}

void DefineExecutavel(const QString& caminho)
{
    executavel = caminho;
}

QString CaminhoExecutavel()
{
    return executavel.isEmpty() ? QCoreApplication::applicationFilePath() : executavel;
}

DadosConexao LeConexao(const QString& iniConexao)
{
    // Only the INI's own name is localized; the three values come back as written, since path may
    // name a folder on a database server.
    platform::IniFile ini(CaminhoLocal(iniConexao));
    return {ini.readString(QStringLiteral("Database"), QStringLiteral("servidor")),
            ini.readString(QStringLiteral("Database"), QStringLiteral("path")),
            ini.readString(QStringLiteral("Database"), QStringLiteral("name"))};
}

// path and name are joined with no separator, so path must end with one; e.g. "srv", "/dados/",
// "base.fdb" gives "srv:/dados/base.fdb".
QString NomeBanco(const QString& servidor, const QString& path, const QString& name)
{
    if (!servidor.isEmpty())
        return servidor + QLatin1Char(':') + path + name;
    return CaminhoLocal(path + name);
}

QString RetornaPastaDados(const std::function<void()>& encerra)
{
    const QDir pasta = QFileInfo(CaminhoExecutavel()).absoluteDir();
    // Whether the version-4 executable sits beside this one decides which suite INI is read.
    const bool versao4 = QFileInfo::exists(pasta.filePath(platform::os::executableName(QStringLiteral("orvalenempresa4.exe"))));
    const QString iniSuite = pasta.filePath(versao4 ? QStringLiteral("orvalenempresa4.ini") : QStringLiteral("orvalenempresa.ini"));
    if (QFileInfo::exists(iniSuite)) {
        const QString conexao = CaminhoLocal(platform::IniFile(iniSuite).readString(Servidor, QStringLiteral("nomearquivo")));
        // When the connection INI named there is missing, the user is told, encerra runs and an
        // empty string is returned, so callers must handle an empty result.
        if (!QFileInfo::exists(conexao)) {
            platform::widgets::Messages::error(QStringLiteral("Não foi encontrado o arquivo de inicialização dentro da pasta Orvalen Rivarud"));
            encerra();
            return {};
        }
        // lastIndexOf gives -1 for an absent separator, so the later one of either kind wins. E.g.
        // "/srv/Dados/con.ini" gives 10 and the result is "/srv/Dados/"; a bare name gives -1 and
        // an empty result.
        const qsizetype barra = std::max(conexao.lastIndexOf(QLatin1Char('/')), conexao.lastIndexOf(QLatin1Char('\\')));
        return conexao.left(barra + 1);
    }
    // Without a suite INI, the Dados folder is looked for in the parent of the executable's
    // folder.
    QDir pai = pasta;
    pai.cdUp();
    const QString dados = pai.filePath(QStringLiteral("Dados"));
    if (!QFileInfo(dados).isDir()) {
        platform::widgets::Messages::error(QStringLiteral("Não foi encontrado a pasta Dados no servidor"));
        encerra();
        return {};
    }
    return dados + QLatin1Char('/');
}

// Returns a cause only for a DatabaseError, since only it carries Firebird status codes; any other
// exception gives an empty string.
QString CausaFalhaConexao(const std::exception& erro, const QString& nomeBanco)
{
    const auto* e = dynamic_cast<const platform::db::DatabaseError*>(&erro);
    if (!e)
        return {};
    using platform::db::Database;
    // The first code that tells a cause wins; the order is the status vector's.
    for (const std::intptr_t c : e->codes()) {
        switch (c) {
        case isc_already_opened:
            return QStringLiteral("O banco de dados está aberto por outro programa neste computador.");
        case isc_no_priv:
        case isc_read_only_database:
            // "no permission for read-write access to database ...": the file cannot be written.
            if (c == isc_read_only_database || e->message().contains(QLatin1String("read-write"), Qt::CaseInsensitive))
                return QStringLiteral("O arquivo do banco de dados está somente para leitura.");
            // break leaves only the switch, so a no-privilege code without "read-write" in the
            // message lets the loop go on to the next code.
            break;
        case isc_bad_db_format:
            return QStringLiteral("O arquivo indicado não é um banco de dados.");
        case isc_login:
            return QStringLiteral("O usuário ou a senha foram recusados pelo servidor do banco de dados.");
        case isc_network_error:
        case isc_net_connect_err:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_unavailable:
        case isc_conn_lost:
            return QStringLiteral("O servidor do banco de dados não responde.");
        default:
            break;
        }
    }
    // A file the server (or the embedded engine) could not find. The system's own
    // text follows Firebird's line; the server may run on Linux or Windows.
    if (e->hasCode(isc_io_open_err)
        && (e->message().contains(QLatin1String("No such file or directory"), Qt::CaseInsensitive)
            || e->message().contains(QLatin1String("cannot find the file"), Qt::CaseInsensitive)
            || e->message().contains(QLatin1String("cannot find the path"), Qt::CaseInsensitive)))
        return QStringLiteral("O arquivo do banco de dados não foi encontrado.");
    // A local file: missing, or too short to be a database.
    if (!Database::isRemoteName(nomeBanco) && !nomeBanco.isEmpty()) {
        // Runs only for a non-empty local name. A missing file is reported as not found even when
        // no Firebird code said so.
        const QFileInfo arquivo(nomeBanco);
        if (!arquivo.exists())
            return QStringLiteral("O arquivo do banco de dados não foi encontrado.");
        // A file shorter than a database's first page: "I/O error during "read"
        // operation ... File size is less than expected" (no code of its own).
        if (e->hasCode(isc_io_error) && arquivo.isFile()
            && e->message().contains(QLatin1String("File size is less than expected"), Qt::CaseInsensitive))
            return QStringLiteral("O arquivo indicado não é um banco de dados.");
    }
    // None of the known causes matched.
    return {};
}

namespace {
// Empty until a test sets it; AssistenteEmExecucao then falls back to the system search.
std::function<bool()> procuraAssistente;
} // namespace

bool AssistenteEmExecucao()
{
    if (procuraAssistente)
        return procuraAssistente();
    // Either a window with the assistant's title or a nonzero result from findProcessNamed for its
    // executable name counts as running.
    return platform::os::windowTitledExists(QStringLiteral("Orvalen Assistente"))
           || platform::os::findProcessNamed(platform::os::executableName(QStringLiteral("orvalenAssistente.exe"))) != 0;
}

void DefineProcuraAssistente(std::function<bool()> procura)
{
    procuraAssistente = std::move(procura);
}
