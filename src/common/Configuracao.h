#pragma once

#include <QString>

// Where the running executable is (tests point it elsewhere).
void DefineExecutavel(const QString& caminho);
QString CaminhoExecutavel();

// The program INI beside the executable ("orvalenArmazenagem.INI" on Windows,
// "orvalenArmazenagem.ini" where executables have no extension) and the keys
// the start-up reads from it.
class ConfiguracaoPrograma {
public:
    ConfiguracaoPrograma();
    const QString& arquivo() const { return arquivo_; }

    // IniServidor/nomearquivo: the connection INI in the shared server folder.
    QString iniServidor() const;
    void gravaIniServidor(const QString& caminho) const;
    // Atualizacao/servidor: host name of the update server (default the maker's).
    QString servidorAtualizacao() const;
    // Atualizacao/VerificarCertificado = "N" turns certificate verification off
    // (an in-house update server with its own certificate). Absent: verified.
    bool verificacaoCertificadoDesligada() const;

private:
    QString arquivo_;
};

// A path of this machine read from an INI file, as this platform writes paths:
// backslashes written by Windows installations become the platform's separator.
// Paths on a database server are not passed through it.
QString CaminhoLocal(const QString& caminho);

// The three values of a connection INI (section Database).
struct DadosConexao {
    QString servidor, path, name;
};
DadosConexao LeConexao(const QString& iniConexao);

// The database name of the connection INI values: "servidor:" + path + name for a
// server, else path + name (a file of this machine, opened in-process).
QString NomeBanco(const QString& servidor, const QString& path, const QString& name);
