#pragma once

// The writes and checks of shipment batches (MOV_EXPEDICAO): a batch is
// created for a carrier's collector, labelled volumes (MOV_NF_EXPEDICAO) are
// scanned into it and out of it by their tracking codes, and printing the
// batch completes it: its orders go to phase -6 with their log rows.
//
// Every write runs in a unit of its own on the program's connection (waiting
// EsperaBloqueio for a row another workstation holds) and is committed once;
// a failure leaves nothing of it. Typed texts (code, name, CPF) go into the
// statements as parameters only.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform::db {
class Transaction;
}

class ExpedicaoPedido {
public:
    // What a scan did, or why it was refused.
    enum class Resultado {
        Incluido,
        Excluido,
        JaNestaExpedicao,  // include: the code is already in this batch
        Cancelado,         // include: the volume was replaced by a later labelling
        NaoEncontrado,     // include: no volume has the code
        EmOutraExpedicao,  // include: the volume is in another batch (or another workstation just took it)
        ForaDaExpedicao    // exclude: the code is not in this batch
    };
    // The refusal's message; empty for a success.
    static QString Mensagem(Resultado resultado);

    // The next batch number as the dialog shows it: a forecast, the number is
    // taken again when the batch is saved.
    static int ProximoNumero();
    // A new batch with the collector's name and CPF (11 digits) at that time;
    // a number another workstation takes at the same moment is retried with
    // the next. Returns the number given.
    static int Grava(const QDateTime& dataHora, const QString& nome, const QString& cpf);

    // Scans a tracking code into or out of a batch.
    static Resultado IncluiVolume(int expedicao, const QString& codigo);
    static Resultado ExcluiVolume(int expedicao, const QString& codigo);

    // Frees the batch's volumes and deletes it, in one commit. The orders'
    // phases stay as they are.
    static void Cancela(int expedicao);

    // The refusals of printing, in the order they are checked: one message per
    // order with volumes still outside every batch; otherwise the first order
    // not printed or archived, then the first not in phase -5 or -6, then the
    // first not released by finance. Empty when the batch can be completed.
    static QStringList Pendencias(int expedicao);
    // Moves every order of the batch to phase -6 with a log row for those whose
    // phase description differs from that of -6 (the server's time, the
    // session's user), in one commit.
    static void Conclui(int expedicao);

    // Runs between a scan's reading of the volume and its update (tests put the
    // other workstation's scan there).
    static std::function<void()> entreLeituraEGravacao;
};
