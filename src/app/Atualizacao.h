#pragma once

// Keeping the workstation copy of the program equal to the copy published in
// the shared update folder, the database's version columns, the installer's
// marker file and the download of the suite's updater.

#include <QDateTime>
#include <QString>

namespace platform::db {
class Database;
}

// The version texts sVersaoERP and sScriptRodado read at start are declared
// with the program's configuration (the warning e-mail reports them).
#include "common/Configuracao.h"

// The paths of one start, computed by PreparaCaminhosAtualizacao.
struct CaminhosAtualizacao {
    QString nomePrograma;            // file name of the running executable
    QString pastaAtualizacao;        // the "Update" folder beside the shared data folder
    QString pastaPrograma;           // folder of the running executable, no trailing separator
    QString pastaAtualizacaoParam;   // the same two with "§" for every blank
    QString pastaProgramaParam;
};
extern CaminhosAtualizacao Caminhos;

// Computes the paths. The update folder is the connection INI's path up to its
// next-to-last separator followed by "Update" (X/Dados/conexao.ini gives X/Update);
// a path with fewer than two separators gives "Update" beside the connection INI.
void PreparaCaminhosAtualizacao(const QString& nomeBanco, const QString& iniConexao);

// Ensures the version columns of TAB_PARAMETRO and reads them into sVersaoERP and sScriptRodado.
void VerificaVersaoBanco(platform::db::Database& banco);

// The update check. Returns false when the program must end (a message was shown,
// or the updater was started); true when the start-up goes on.
bool VerificaAtualizacao(platform::db::Database& banco, int modo);

// Last-write date and time of a file, to the second, in the default format (dd/mm/yyyy hh:mm:ss).
QString DataArquivo(const QString& arquivo);

void ProcessaArquivoExec();
bool CriaAtalhoDesktop();
QString PastaDesktop();

// How long a reachability check of the update server may take, in seconds, from
// connecting to the answer. A server that does not answer costs the start-up no more.
constexpr int TempoLimiteVerificacaoServidor = 3;
// How long a download may stall (nothing received) before it is given up, in seconds.
constexpr int TempoLimiteDownloadParado = 15;

// The update server's HTTPS address when it answers; empty when it does not (or
// its certificate is refused). Plain HTTP is never offered: what is downloaded
// is run afterwards, so it must come through a verified connection.
QString EnderecoServidorAtualizacao();
// Both answer within TempoLimiteVerificacaoServidor seconds.
bool SiteDisponivel(const QString& endereco);
bool UrlRespondeOk(const QString& endereco);
bool BaixaArquivo(const QString& endereco, const QString& arquivo);

// The updater starts the installed program again with this argument followed by
// the reason when it could not replace it. That start shows the reason and runs
// the installed version instead of handing over to the updater again.
inline constexpr const char* ArgumentoFalhaAtualizacao = "--falha-atualizacao";
// Reads the program's arguments (without the program name itself).
void LeArgumentosAtualizacao(const QStringList& argumentos);
void DefineFalhaAtualizacao(const QString& motivo);
QString FalhaAtualizacao();

// The notice window: shown without waiting for the user; with fecharApos5s the
// program waits five seconds and closes it.
void MostraMensagemAviso(const QString& texto, bool confirmar, bool fecharApos5s);

// How the program ends itself after handing over to the updater (tests replace it).
void DefineEncerramento(void (*encerra)(int));
