#pragma once

// What the labelling of an order's volumes writes and reads: the tracking
// codes drawn from a transport modality's numbering range, one MOV_NF_EXPEDICAO
// row per volume, the order's transport data, and the values of the shipping
// labels.

#include "printing/Etiquetas.h"

#include <QDate>
#include <QList>
#include <QString>

#include <stdexcept>

namespace platform::db {
class Transaction;
}

// The check digit of a tracking number's 8 digits: the digits weighted 8 6 4 2
// 3 5 9 7 and added; remainder 0 of the division by 11 gives 5, remainder 1
// gives 0, any other r gives 11 - r. A character that is not a digit counts as 0.
int DigitoRastreamento(const QString& numero);

// A tracking code: prefix + the number brought to 8 digits (CompletaZeros) +
// its check digit + suffix.
QString CodigoRastreamento(const QString& prefixo, const QString& numero, const QString& sufixo);

// A labelling the program refuses, with the message the user gets.
class RecusaEtiquetagem : public std::runtime_error {
public:
    explicit RecusaEtiquetagem(const QString& mensagem);
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// The messages of the labelling.
QString SemCodigoRastreamento();    // "Não existe mais Código de Rastreamento Disponível."
QString PoucosCodigosRastreamento(); // "Restam apenas 50 Códigos de Rastreamento."

// The numbers left in a modality's range before a labelling: NO_MAXIMO -
// NO_PROXIMO_NUMERO ("Total"); nothing when the modality does not exist or its
// range is not set (a null next number or maximum).
struct SaldoFaixaRastreamento {
    bool existe = false;
    bool definida = false;
    qint64 total = 0;
};
SaldoFaixaRastreamento ConsultaFaixaRastreamento(platform::db::Transaction& transacao, int modalidade);

// One labelling of an order.
struct Etiquetagem {
    int pedido = 0;
    int modalidade = 0;
    int volumes = 0;    // 0 to 999
    bool comAR = false;
    QString numeroNF;   // the order's number as the form shows it; empty keeps the order's
    QDate data;         // the labelling date
};

// Writes a labelling inside the caller's unit (nothing is committed): the
// order's earlier labels are cancelled, each volume draws its number by
// advancing the modality's counter and reading it back (so two workstations
// never draw the same number), and gets its row (NO_VOLUME 1..n, QT_VOLUME n,
// ST_AR, DS_NUMERO_NF or null, DT_IMPRESSAO, ST_CANCELADA 'N'); then the order
// takes the modality's carrier (kept when that is 0 or null), the number
// (kept when empty) and the volume count. A counter held by another
// workstation, and a volume key another one took, are tried again a few times.
// Throws RecusaEtiquetagem when a number would pass the range's maximum or the
// modality is gone; the caller then rolls the unit back.
void GravaEtiquetagem(platform::db::Transaction& transacao, const Etiquetagem& etiquetagem);

// The shipping labels of an order's volumes that are not cancelled, in volume order.
QList<printing::DadosEtiquetaExpedicao> DadosEtiquetasExpedicao(platform::db::Transaction& transacao, int pedido);
