#pragma once

#include "forms/TfrmParametros.h"

#include <QString>

class QLabel;
class QProgressBar;

namespace platform::db {
class Transaction;
}

// "Recalcular Estoque Físico Atual": throws the balance table away and rebuilds
// it from the movement lines, one balance row per product, presentation,
// location, lot and quality standard, in whole units.
//
// The rebuild is one unit of work: the old balances are deleted, the new ones
// written and the zero rows removed in one transaction with one commit. Other
// workstations keep seeing the old balances until it commits; a failure rolls
// everything back and the old balances stay. A line another workstation saves
// meanwhile waits for the rebuild's rows and is refused with the server's lock
// conflict instead of writing a second balance row.
class TfrmRecalcularEstoqueAtual : public TfrmParametroProcessamento {
    Q_OBJECT
public:
    explicit TfrmRecalcularEstoqueAtual(QWidget* parent = nullptr);

    QLabel* lblTexto;
    QLabel* lblAguarde;
    QProgressBar* pbProgresso;

    // "&Processar": asks first, then rebuilds with the progress shown; its end says so.
    // A database error rolls the rebuild back and goes on to the caller.
    void btnConfirmarClick();

    // The statement that groups the movement lines into balances. An empty lot and a
    // null lot are one balance, as are the quality standards 0 and null: the balance
    // table keeps one row per key and the rebuilt row stores both as null.
    static QString ConsultaAgrupamento();

    // The rebuild on `transacao` (started, not committed): deletes the balances,
    // writes one row per group of ConsultaAgrupamento and deletes the zero rows.
    // `inicio` is told the number of groups before the first row is written, `passo`
    // runs after each row. Returns the number of groups.
    static int Recalcula(platform::db::Transaction& transacao, const std::function<void(int grupos)>& inicio,
                         const std::function<void()>& passo);
};
