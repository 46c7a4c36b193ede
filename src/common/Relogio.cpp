/*
 * Keeps a replaceable clock; while it is empty, the system's local time is used.
 */
#include "common/Relogio.h"

namespace {
std::function<QDateTime()> relogio;
}

QDateTime Agora()
{
    return relogio ? relogio() : QDateTime::currentDateTime();
}

QDate Hoje()
{
    return Agora().date();
}

void DefineRelogio(std::function<QDateTime()> r)
{
    relogio = std::move(r);
}
