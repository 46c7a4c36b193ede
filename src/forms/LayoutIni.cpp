/*
 * Reads the INI layout values: campos splits the text at commas and turns the leading fields into
 * whole numbers, and LeLayoutTela and LePosicaoTela build a geometry or a point from them, giving
 * nothing as soon as any asked field is damaged.
 */
#include "forms/LayoutIni.h"

#include <QList>

namespace {

// The first `quantos` comma-separated fields as whole numbers.
std::optional<QList<int>> campos(const QString& valor, int quantos)
{
    const QStringList partes = valor.split(QLatin1Char(','));
    if (partes.size() < quantos)
        return std::nullopt;
    QList<int> r;
    for (int i = 0; i < quantos; ++i) {
        bool ok = false;
        const int n = partes.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        r.append(n);
    }
    return r;
}

} // namespace

std::optional<LayoutTela> LeLayoutTela(const QString& valor, bool comEstado)
{
    const auto c = campos(valor, comEstado ? 5 : 4);
    if (!c)
        return std::nullopt;
    // The INI order is top, left, height, width, but QRect takes left, top, width, height, so
    // "10,20,300,400" gives x 20, y 10, width 400, height 300.
    const int top = c->at(0), left = c->at(1), height = c->at(2), width = c->at(3);
    if (height < 1 || width < 1)
        return std::nullopt;
    LayoutTela r;
    r.geometria = QRect(left, top, width, height);
    if (comEstado) {
        r.estado = c->at(4);
        if (r.estado < 0 || r.estado > 2)
            return std::nullopt;
    }
    return r;
}

std::optional<QPoint> LePosicaoTela(const QString& valor)
{
    const auto c = campos(valor, 2);
    if (!c)
        return std::nullopt;
    return QPoint(c->at(1), c->at(0));
}
