#pragma once

#include <QString>

#include <functional>

// Where the running executable is (tests point it elsewhere).
void DefineExecutavel(const QString& caminho);
QString CaminhoExecutavel();

// The version texts read at start from TAB_PARAMETRO (VERSAO_ERP and
// SCRIPT_RODADO); the warning e-mail reports them.
extern QString sVersaoERP;
extern QString sScriptRodado;

// The maker's support mailbox that receives the warning reports, from the
// section [Suporte] of the program INI.
struct ConfiguracaoSuporte {
    QString servidor;              // servidor: host of the SMTP and POP3 server
    QString email;                 // email: the mailbox (login user, sender and recipient)
    QString senha;                 // senha
    int portaSmtp = 465;           // portaSmtp: SMTP with implicit TLS
    int portaPop3 = 110;           // portaPop3
    bool verificarCertificado = true; // VerificarCertificado = "N" turns it off
    QString arquivoCA;             // ArquivoCA: PEM certificates to trust instead of the system's
};

// The program INI beside the executable ("orvalenArmazenagem.INI" on Windows,
// "orvalenArmazenagem.ini" where executables have no extension) and the keys
// the start-up reads from it.
class ConfiguracaoPrograma {
public:
    ConfiguracaoPrograma();
    const QString& arquivo() const { return arquivo_; }

    // IniServidor/nomearquivo: the connection INI in the shared server folder.
    QString iniServidor() const;
    // Writes the value only when it differs from the one in the file, so that a
    // program folder the user cannot write does not stop a start whose INI already
    // holds it. Throws std::runtime_error when a needed write fails.
    void gravaIniServidor(const QString& caminho) const;
    // Atualizacao/servidor: host name of the update server (default the maker's).
    QString servidorAtualizacao() const;
    // Atualizacao/VerificarCertificado = "N" turns certificate verification off
    // (an in-house update server with its own certificate). Absent: verified.
    bool verificacaoCertificadoDesligada() const;
    // Suporte/...: where warning reports are mailed; absent keys take the maker's values.
    ConfiguracaoSuporte suporte() const;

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

// The suite's shared data folder (with its trailing separator): the folder of the
// connection INI named by the suite's INI beside the executable ("orvalenempresa4.ini"
// when "orvalenempresa4.exe" is there, else "orvalenempresa.ini"); without a suite
// INI, the folder "Dados" beside the executable's folder. When neither can be found
// the message is shown and `encerra` is called; the result is then empty.
// The path named in the suite INI may be written with backslashes (Windows
// installations) or slashes; the folder ends at the last of either.
QString RetornaPastaDados(const std::function<void()>& encerra);

// Why a database could not be opened, in the user's words, when Firebird says
// it: the file is read-only, the database is open in another program of this
// computer, the file is not a database (or is missing), the server does not
// answer, the user or password was refused. Empty when the cause is none of
// these. nomeBanco is the name that was opened (a local file or "host:path").
QString CausaFalhaConexao(const std::exception& erro, const QString& nomeBanco);
// Seconds a server may take to accept the program's attachment before start-up
// says it does not answer (the client's own default is three minutes).
inline constexpr int EsperaConexao = 15;

// Whether the companion assistant already runs on this computer: a window titled
// "Orvalen Assistente" on the desktop (Windows), or a process of the assistant's
// executable run by the same user. Tests replace the search.
bool AssistenteEmExecucao();
// Replaces the search; an empty function restores the system's.
void DefineProcuraAssistente(std::function<bool()> procura);
