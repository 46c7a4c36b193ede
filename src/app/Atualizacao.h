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

QString EnderecoServidorAtualizacao();
bool SiteDisponivel(const QString& endereco);
bool UrlRespondeOk(const QString& endereco);
bool BaixaArquivo(const QString& endereco, const QString& arquivo);

// The notice window: shown without waiting for the user; with fecharApos5s the
// program waits five seconds and closes it.
void MostraMensagemAviso(const QString& texto, bool confirmar, bool fecharApos5s);

// How the program ends itself after handing over to the updater (tests replace it).
void DefineEncerramento(void (*encerra)(int));
