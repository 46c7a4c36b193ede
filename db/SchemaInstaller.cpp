/*
 * Builds and upgrades the program's Firebird database from SQL scripts compiled in as Qt
 * resources. createDatabase creates the file and runs the six scripts in order through install,
 * dropping the file again if anything throws. upgrade works on an existing database: when the
 * unique balance index is missing it first merges duplicate balance rows and reruns the upkeep
 * script, then creates each index from the keys script that the database lacks. refreshStatistics
 * recomputes the selectivity of every user index so that query plans reflect the current data.
 */
#include "SchemaInstaller.h"

#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped here at global scope.
static void initResources()
{
    Q_INIT_RESOURCE(dbscripts);
}

namespace schema {

using namespace platform::db;

QStringList scriptNames()
{
    return {QStringLiteral("schema/tables.sql"), QStringLiteral("schema/constraints.sql"), QStringLiteral("schema/keys.sql"),
            QStringLiteral("server/server.sql"), QStringLiteral("server/upkeep.sql"), QStringLiteral("seed/seed.sql")};
}

QString scriptText(const QString& name)
{
    initResources();
    QFile f(QStringLiteral(":/db/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DatabaseError::misuse(QStringLiteral("Missing schema script %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

void install(Database& db)
{
    Transaction tr(db);
    for (const QString& name : scriptNames())
        runScript(tr, scriptText(name));
}

namespace {

const QString IndiceSaldo = QStringLiteral("SALDO_DO_ESTOQUE_UNIQ");

QSet<QString> indicesExistentes(Transaction& tr)
{
    QSet<QString> nomes;
    Query q(tr, QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES"));
    q.open();
    while (q.next())
        nomes.insert(q.value(0).toString().toUpper());
    return nomes;
}

// Empty lots become NULL and rows of the same balance key are merged into the
// one with the lowest identity (its quantity the sum of theirs), so that the
// unique balance index can be created. Sums are kept.
void juntaSaldosRepetidos(Transaction& tr)
{
    // Turning '' into NULL first leaves one form of empty lot in the surviving rows; the key below
    // treats both alike anyway.
    Query::exec(tr, QStringLiteral("update MOV_EST_ARMAZENA set NO_LOTE = NULL where NO_LOTE = ''"));
    // Five columns joined by '/', with a null as empty: e.g. product 5, presentation 1, no
    // location, quality 2 and no lot give 5/1//2/.
    const QString chave = QStringLiteral(
        "COALESCE(CAST(ID_PRODUTO AS VARCHAR(11)), '') || '/' || COALESCE(CAST(ID_APRES_PRODUTO AS VARCHAR(11)), '') || '/' || "
        "COALESCE(CAST(ID_LOCAL_ARMAZENA AS VARCHAR(11)), '') || '/' || COALESCE(CAST(ID_PADRAO_QUALIDADE AS VARCHAR(11)), '') || '/' || "
        "COALESCE(NO_LOTE, '')");
    struct Grupo {
        Value chave, primeiro, soma;
    };
    std::vector<Grupo> grupos;
    {
        // All groups are read before any row changes, so the cursor never sees its own updates.
        Query q(tr, QStringLiteral("select ") + chave + QStringLiteral(", min(ID_EST_ARMAZENA), sum(QT_EST_ARMAZENA) from MOV_EST_ARMAZENA group by 1 having count(*) > 1"));
        q.open();
        while (q.next())
            grupos.push_back({q.value(0), q.value(1), q.value(2)});
    }
    for (const Grupo& g : grupos) {
        // The survivor takes the group's sum, then the group's other rows are deleted: ids 4 and 9
        // holding 3 and 2 leave id 4 holding 5.
        Query u(tr, QStringLiteral("update MOV_EST_ARMAZENA set QT_EST_ARMAZENA = :QT where ID_EST_ARMAZENA = :ID"));
        u.setParam("QT", g.soma);
        u.setParam("ID", g.primeiro);
        u.execute();
        Query d(tr, QStringLiteral("delete from MOV_EST_ARMAZENA where ") + chave + QStringLiteral(" = :CHAVE and ID_EST_ARMAZENA <> :ID"));
        d.setParam("CHAVE", g.chave);
        d.setParam("ID", g.primeiro);
        d.execute();
    }
}

} // namespace

void refreshStatistics(Database& db)
{
    Transaction tr(db);
    QStringList nomes;
    {
        Query indices(tr, QStringLiteral("select trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0"));
        indices.open();
        while (indices.next())
            nomes << indices.value(0).toString();
    }
    for (const QString& nome : nomes)
        Query(tr, QStringLiteral("set statistics index \"%1\"").arg(nome)).execute();
    tr.commit();
}

bool upgrade(Database& db)
{
    Transaction tr(db);
    {
        Query t(tr, QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'MOV_EST_ARMAZENA'"));
        t.open();
        if (!t.next())
            return false; // not a database of this program
    }
    const QSet<QString> existentes = indicesExistentes(tr);
    bool mudou = false;
    if (!existentes.contains(IndiceSaldo)) {
        juntaSaldosRepetidos(tr);
        tr.commit();
        runScript(tr, scriptText(QStringLiteral("server/upkeep.sql")));
        mudou = true;
    }
    // Captures the index name after any mix of UNIQUE, DESCENDING or ASCENDING.
    static const QRegularExpression criaIndice(QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+|DESCENDING\\s+|ASCENDING\\s+)*INDEX\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    for (const QString& comando : splitScript(scriptText(QStringLiteral("schema/keys.sql")))) {
        // The statement may follow comment lines; find its first non-comment line.
        QString texto;
        for (const QString& linha : comando.split(QLatin1Char('\n')))
            if (!linha.trimmed().startsWith(QStringLiteral("--")))
                texto += linha + QLatin1Char('\n');
        const QRegularExpressionMatch m = criaIndice.match(texto);
        if (!m.hasMatch() || existentes.contains(m.captured(1).toUpper()))
            continue;
        // Only missing indexes are created, each run alone and ended by ';'.
        runScript(tr, texto + QLatin1Char(';'));
        mudou = true;
    }
    tr.commit();
    return mudou;
}

void createDatabase(const QString& name, const Database::Options& options)
{
    Database::create(name, options);
    try {
        Database db(name, options);
        db.open();
        install(db);
    } catch (...) {
        try {
            // A failure to drop is swallowed so that the original error is the one rethrown.
            Database::drop(name, options);
        } catch (...) {
        }
        throw;
    }
}

} // namespace schema
