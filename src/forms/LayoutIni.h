#pragma once

// The layout values of the program INI: "top,left,height,width" (key Ficha)
// and "top,left,height,width,state" (key Tabela, state 0 normal, 1 minimised,
// 2 maximised), decimal and comma-separated.

#include <QRect>
#include <QString>

#include <optional>

struct LayoutTela {
    QRect geometria; // left, top, width, height
    int estado = 0;  // only read for values with a state
};

// Reads a layout value. `comEstado` asks for the fifth field too. A damaged
// value (fields missing or not whole numbers, a height or width below 1, a
// state other than 0, 1 or 2) gives nothing: the screen keeps its design
// layout. Fields after the ones asked for are ignored.
std::optional<LayoutTela> LeLayoutTela(const QString& valor, bool comEstado = false);

// The top and left fields only (plain screens keep their design size); nothing
// when either is damaged.
std::optional<QPoint> LePosicaoTela(const QString& valor);
