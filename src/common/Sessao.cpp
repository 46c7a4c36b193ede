/*
 * Holds a pointer to the registered session, with an empty static one as fallback. It writes login
 * and logoff rows of SIS_LOG_LOGIN, each followed by "commit retain" so the row is committed while
 * the transaction stays open for later work.
 */
#include "common/Sessao.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/System.h"

using platform::db::DatabaseError;
using platform::db::Query;
using platform::db::quoted;

namespace {
SessaoUsuario vazia;
SessaoUsuario* atual = nullptr;

QString agoraSql()
{
    return quoted(Agora().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
}
} // namespace

void DefineSessao(SessaoUsuario* sessao)
{
    atual = sessao;
}

SessaoUsuario& Sessao()
{
    // Before DefineSessao, or after nullptr is registered, callers share the static empty session;
    // values written into it persist between calls.
    return atual ? *atual : vazia;
}

int GravaLogLogin(platform::db::Transaction& transacao, int usuario, int grupo, const QString& aplicativo)
{
    // The key comes from GravaComNovaChave, which retries on a clash. DH_LOGOFF starts null until
    // GravaLogLogoff fills it.
    const int id = GravaComNovaChave(transacao, QStringLiteral("SIS_LOG_LOGIN"), QStringLiteral("ID_LOG_LOGIN"), [&](int id) {
        Query(transacao, QStringLiteral(" INSERT INTO SIS_LOG_LOGIN (ID_LOG_LOGIN, ID_USUARIO, ID_GR_USUARIO, NM_APLICATIVO, DH_LOGIN, DH_LOGOFF, CD_IP) VALUES (")
                             + QString::number(id) + QLatin1Char(',') + QString::number(usuario) + QLatin1Char(',')
                             + QString::number(grupo) + QLatin1Char(',') + quoted(aplicativo) + QLatin1Char(',') + agoraSql()
                             + QStringLiteral(",NULL,") + quoted(RetornaIPLocal()) + QLatin1Char(')'))
            .execute();
    });
    Query(transacao, QStringLiteral("commit retain")).execute();
    return id;
}

void GravaLogLogoff(platform::db::Transaction& transacao, int idLog)
{
    // idLog is the id GravaLogLogin returned; an unknown id updates no row and raises nothing
    // here.
    Query(transacao, QStringLiteral(" update SIS_LOG_LOGIN  set DH_LOGOFF = ") + agoraSql() + QStringLiteral(" where ID_LOG_LOGIN = ")
                         + QString::number(idLog))
        .execute();
    Query(transacao, QStringLiteral("commit retain")).execute();
}

QString RetornaIPLocal()
{
    return platform::os::localIPv4().trimmed();
}
