#pragma once

#include <QString>

namespace platform::db {
class Transaction;
}

// The values of the session: who logged in, and how the program found its
// database. The login window holds them for the whole run and registers itself
// here, so that the layers below it (the main window) can read them.
struct SessaoUsuario {
    int codusuario = 0;
    int grupousuario = 0;
    QString loginusuario;
    QString Nm_usuario;
    QString Nm_GrupoUsusario;
    int it_iidLogLoginSplash = 0;
    QString localiniservidor;
    QString localarquivoiniteste;
    QString servidor, path, name;
    int erroconexao = 0;
};

void DefineSessao(SessaoUsuario* sessao);
// The session of the run (an empty one before the login window exists).
SessaoUsuario& Sessao();

// Writes the login log row of a login and commits retaining; returns its id.
// Another workstation taking the same id at the same instant makes it try the
// next one after a short pause (GravaComNovaChave); the user never sees it.
int GravaLogLogin(platform::db::Transaction& transacao, int usuario, int grupo, const QString& aplicativo);
// Writes the logoff time into the login log row and commits retaining.
void GravaLogLogoff(platform::db::Transaction& transacao, int idLog);
// The workstation's IPv4 address in dotted form.
QString RetornaIPLocal();
