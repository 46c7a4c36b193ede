#pragma once

// The capture of document lines from the first sheet of a workbook: one product
// line per row in the columns of the document's line list (product code, name,
// presentation, lot, quality standard, location, quantity) and, for a physical
// count, the counted quantity in column 8.
//
// The capture writes on the transaction it is given and commits nothing: the
// caller commits the whole run at once, or rolls it back when a row fails, so a
// corrected sheet can be captured again without doubling lines.

#include "platform/db/Decimal.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace platform::db {
class Query;
class Transaction;
} // namespace platform::db
namespace platform::sheet {
class WorkbookReader;
}

// A row that stopped the capture: its sheet row and the cause in the user's words.
class ErroLinhaCaptura : public std::runtime_error {
public:
    ErroLinhaCaptura(int linha, const QString& causa);
    int linha() const { return linha_; }
    const QString& causa() const { return causa_; }
    // "Linha " + row + ": " + cause.
    QString mensagem() const;

private:
    int linha_;
    QString causa_;
};

class CapturaPlanilha {
public:
    struct Parametros {
        int idArmazena = 0;       // the header receiving the lines
        int idResponsavel = 0;    // the document's person: responsible for a location registered here
        int tipoMovEstoque = 1;   // 1 entry, -1 exit: the lines' factor and the count rule
        bool contagemFisica = false; // column 8 holds the counted quantity
    };

    // Column widths of the codes the capture may register, and of the lot.
    static constexpr int TamanhoApresentacao = 3;
    static constexpr int TamanhoPadrao = 15;
    static constexpr int TamanhoLocal = 10;
    static constexpr int TamanhoLote = 20;
    static constexpr int TamanhoProduto = 60;

    CapturaPlanilha(platform::db::Transaction& transacao, const Parametros& parametros);
    ~CapturaPlanilha();

    // Runs over the sheet from row 1 to the first row whose code (column 1) is
    // empty. A refused row (product not found, a code missing or too long) is told
    // through `aviso` and the capture goes on; `passo` runs for each row handled.
    // A quantity that is no number or a statement the database refuses throws
    // ErroLinhaCaptura naming the row. Returns the number of lines written.
    int Executa(const platform::sheet::WorkbookReader& planilha, const std::function<void(const QString&)>& aviso,
                const std::function<void()>& passo);

    // A cell read as a quantity: a number cell, or a text in Brazilian notation; a blank
    // cell is 0 when `brancoZero`. Nothing when it holds no number. Four decimals.
    static std::optional<platform::db::Decimal> LeQuantidade(const platform::sheet::WorkbookReader& planilha, int linha,
                                                             int coluna, bool brancoZero);

private:
    int Produto(const QString& codigo);
    int Cadastro(QHash<QString, int>& memoria, platform::db::Query& consulta, const QString& codigo,
                 const std::function<int()>& cadastra);
    void GravaLinha(int produto, int apresentacao, const QString& lote, int padrao, int local,
                    const platform::db::Decimal& quantidade);

    platform::db::Transaction& transacao_;
    Parametros p_;
    std::unique_ptr<platform::db::Query> qProduto_, qApresentacao_, qPadrao_, qLocal_, qLinha_;
    QHash<QString, int> produtos_, apresentacoes_, padroes_, locais_;
    int proximaLinha_ = 0; // the key the next line tries
};
