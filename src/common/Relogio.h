#pragma once

#include <QDateTime>
#include <functional>

// "Now" and "today" of the program. Everything that stamps a time or compares
// with today asks here, so that tests can set the clock.
QDateTime Agora();
QDate Hoje();
// Replaces the clock; an empty function restores the system clock.
void DefineRelogio(std::function<QDateTime()> relogio);
