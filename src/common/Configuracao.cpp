#include "common/Configuracao.h"

#include <QCoreApplication>
#include "platform/os/System.h"
#include "platform/widgets/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include "platform/widgets/Messages.h"

namespace {
QString executavel;
const QString Servidor = QStringLiteral("IniServidor");
const QString Atualizacao = QStringLiteral("Atualizacao");
const QString ServidorPadrao = QStringLiteral("atualizacao.orvalen.com.br");
const QString Suporte = QStringLiteral("Suporte");

int porta(const platform::IniFile& ini, const QString& chave, int padrao)
{
    bool ok = false;
    const int p = ini.readString(Suporte, chave).trimmed().toInt(&ok);
    return ok && p > 0 && p < 65536 ? p : padrao;
}
} // namespace

QString sVersaoERP;
QString sScriptRodado;

ConfiguracaoPrograma::ConfiguracaoPrograma() : arquivo_(platform::os::programIniPath(CaminhoExecutavel())) {}

QString ConfiguracaoPrograma::iniServidor() const
{
    return platform::IniFile(arquivo_).readString(Servidor, QStringLiteral("nomearquivo"));
}

void ConfiguracaoPrograma::gravaIniServidor(const QString& caminho) const
{
    platform::IniFile(arquivo_).writeString(Servidor, QStringLiteral("nomearquivo"), caminho);
}

QString ConfiguracaoPrograma::servidorAtualizacao() const
{
    const QString s = platform::IniFile(arquivo_).readString(Atualizacao, QStringLiteral("servidor")).trimmed();
    return s.isEmpty() ? ServidorPadrao : s;
}

bool ConfiguracaoPrograma::verificacaoCertificadoDesligada() const
{
    return platform::IniFile(arquivo_).readString(Atualizacao, QStringLiteral("VerificarCertificado")).trimmed().toUpper() == QLatin1String("N");
}

ConfiguracaoSuporte ConfiguracaoPrograma::suporte() const
{
    const platform::IniFile ini(arquivo_);
    auto texto = [&](const QString& chave, const QString& padrao) {
        const QString v = ini.readString(Suporte, chave).trimmed();
        return v.isEmpty() ? padrao : v;
    };
    ConfiguracaoSuporte s;
    s.servidor = texto(QStringLiteral("servidor"), QStringLiteral("mail.orvalen.com.br"));
    s.email = texto(QStringLiteral("email"), QStringLiteral("avisos@orvalen.com.br"));
    // The password is taken as written (blanks may belong to it).
    s.senha = ini.readString(Suporte, QStringLiteral("senha"));
    if (s.senha.isEmpty())
        s.senha = QStringLiteral("73#Pelican5");
    s.portaSmtp = porta(ini, QStringLiteral("portaSmtp"), 465);
    s.portaPop3 = porta(ini, QStringLiteral("portaPop3"), 110);
    s.verificarCertificado = ini.readString(Suporte, QStringLiteral("VerificarCertificado")).trimmed().toUpper() != QLatin1String("N");
    s.arquivoCA = CaminhoLocal(ini.readString(Suporte, QStringLiteral("ArquivoCA")).trimmed());
    return s;
}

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
    platform::IniFile ini(CaminhoLocal(iniConexao));
    return {ini.readString(QStringLiteral("Database"), QStringLiteral("servidor")),
            ini.readString(QStringLiteral("Database"), QStringLiteral("path")),
            ini.readString(QStringLiteral("Database"), QStringLiteral("name"))};
}

QString NomeBanco(const QString& servidor, const QString& path, const QString& name)
{
    if (!servidor.isEmpty())
        return servidor + QLatin1Char(':') + path + name;
    return CaminhoLocal(path + name);
}

QString RetornaPastaDados(const std::function<void()>& encerra)
{
    const QDir pasta = QFileInfo(CaminhoExecutavel()).absoluteDir();
    const bool versao4 = QFileInfo::exists(pasta.filePath(platform::os::executableName(QStringLiteral("orvalenempresa4.exe"))));
    const QString iniSuite = pasta.filePath(versao4 ? QStringLiteral("orvalenempresa4.ini") : QStringLiteral("orvalenempresa.ini"));
    if (QFileInfo::exists(iniSuite)) {
        const QString conexao = CaminhoLocal(platform::IniFile(iniSuite).readString(Servidor, QStringLiteral("nomearquivo")));
        if (!QFileInfo::exists(conexao)) {
            platform::widgets::Messages::error(QStringLiteral("Não foi encontrado o arquivo de inicialização dentro da pasta Orvalen Rivarud"));
            encerra();
            return {};
        }
        return conexao.left(conexao.lastIndexOf(QLatin1Char('/')) + 1);
    }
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
