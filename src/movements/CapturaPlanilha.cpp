/*
 * Turns the rows of a workbook sheet into lines of a stock document, writing them through the
 * transaction handed to the constructor and never committing. Executa walks down the sheet until
 * it finds an empty code cell. For each row it resolves the product, reads the quantity, and for a
 * physical count turns it into the difference from the counted quantity. It then resolves or
 * registers the presentation, the quality standard and the location, and finally inserts the line
 * with GravaLinha. The constructor prepares every lookup query once, and the per-run hashes from
 * code to id spare repeated queries. proximaLinha_ carries the next line key from one insert to
 * the next.
 */
#include "movements/CapturaPlanilha.h"

#include "common/UnFuncoes.h"
#include "platform/data/Format.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"

#include <algorithm>

using platform::db::DatabaseError;
using platform::db::Decimal;
using platform::db::Query;
using platform::db::Value;
using platform::sheet::WorkbookReader;

namespace {

// Columns of the sheet.
constexpr int ColCodigo = 1;
// Column 2 is never read by the capture.
constexpr int ColApresentacao = 3;
constexpr int ColLote = 4;
constexpr int ColPadrao = 5;
constexpr int ColLocal = 6;
constexpr int ColQtde = 7;
constexpr int ColContagem = 8;

// The quality standards are list 51 of the option table.
constexpr int TabelaPadrao = 51;
// A location registered here holds the warehouse's own stock.
constexpr int TipoEstoqueProprio = 1;

// GravaLinha makes at most this many insert attempts when the key clashes; the twelfth clash is
// rethrown.
constexpr int TentativasChaveLinha = 12;

// The line's quantity goes through this mask, so at most two decimals reach the line.
const QString MascaraQtde = QStringLiteral("###,##0.00");

// Shared ending of every refusal message about a row that is left out.
QString fimRecusa() { return QStringLiteral(" e por isso não será incluído neste documento"); }

// For example, grande("O Lote", "L1", "P9") yields "O Lote L1 do produto P9 é maior que o
// permitido e por isso não será incluído neste documento".
QString grande(const QString& artigoNome, const QString& celula, const QString& produto)
{
    return artigoNome + QLatin1Char(' ') + celula + QStringLiteral(" do produto ") + produto
           + QStringLiteral(" é maior que o permitido") + fimRecusa();
}

// Reads the first column of the first row and returns 0 when there is no row or the value is NULL,
// so 0 means "not found" to its callers. Closing the query lets the same prepared query be run
// again with a new parameter.
int primeiroId(Query& q)
{
    q.open();
    const int id = q.next() && !q.value(0).isNull() ? int(q.value(0).toInteger()) : 0;
    q.close();
    return id;
}

} // namespace

// what() carries the same text as mensagem(), so a handler that only sees std::exception still
// shows the row.
ErroLinhaCaptura::ErroLinhaCaptura(int linha, const QString& causa)
    : std::runtime_error(QStringLiteral("Linha %1: %2").arg(linha).arg(causa).toStdString()), linha_(linha), causa_(causa)
{
}

QString ErroLinhaCaptura::mensagem() const
{
    return QStringLiteral("Linha ") + QString::number(linha_) + QStringLiteral(": ") + causa_;
}

// The transaction is started before the queries are built on it. The standard lookup has list 51
// written in its text, the same list that TabelaPadrao registers into.
CapturaPlanilha::CapturaPlanilha(platform::db::Transaction& transacao, const Parametros& parametros)
    : transacao_(transacao), p_(parametros)
{
    transacao_.ensureStarted();
    qProduto_ = std::make_unique<Query>(transacao_, QStringLiteral(" select id_produto from cad_produto where cd_produto = :CD_PRODUTO"));
    qApresentacao_ = std::make_unique<Query>(
        transacao_, QStringLiteral(" select id_apres_produto from tab_apres_produto where sg_apres_produto = :SG_APRES_PRODUTO"));
    qPadrao_ = std::make_unique<Query>(transacao_, QStringLiteral(" select id_opcao_tabela from tab_opcao_tabela where cd_opcao_tabela ="
                                                                  " :CD_OPCAO_TABELA and id_tabela = 51"));
    qLocal_ = std::make_unique<Query>(
        transacao_, QStringLiteral(" select id_local_armazena from tab_local_armazena where sg_local_armazena = :SG_LOCAL_ARMAZENA"));
    qLinha_ = std::make_unique<Query>(
        transacao_,
        QStringLiteral(" insert into mov_armazena_pro (id_armazena_pro, id_armazena, id_produto, id_apres_produto, no_lote,"
                       " id_padrao_qualidade, id_local_armazena, qt_armazena_pro, vl_fator_mov) values (:ID_ARMAZENA_PRO,"
                       " :ID_ARMAZENA, :ID_PRODUTO, :ID_APRES_PRODUTO, :NO_LOTE, :ID_PADRAO_QUALIDADE, :ID_LOCAL_ARMAZENA,"
                       " :QT_ARMAZENA_PRO, :VL_FATOR_MOV)"));
}

CapturaPlanilha::~CapturaPlanilha() = default;

// A blank cell gives nothing unless brancoZero, and then gives 0. A number cell the reader cannot
// hold gives nothing. Any other cell goes through parseNumber as text. Every result is rescaled to
// four decimals.
std::optional<Decimal> CapturaPlanilha::LeQuantidade(const WorkbookReader& planilha, int linha, int coluna, bool brancoZero)
{
    std::optional<Decimal> valor;
    if (planilha.isBlank(linha, coluna)) {
        if (!brancoZero)
            return std::nullopt;
        valor = Decimal::fromInteger(0);
    } else if (planilha.isNumeric(linha, coluna)) {
        try {
            valor = planilha.numericValue(linha, coluna);
        } catch (const platform::sheet::SheetError&) {
            return std::nullopt; // a number beyond what a quantity can hold
        }
    } else {
        valor = platform::data::parseNumber(planilha.cellText(linha, coluna));
    }
    if (!valor)
        return std::nullopt;
    return valor->rescaled(4);
}

// Misses are cached as 0 too, so an unknown code is queried only once per run. Each of its rows
// still gets its own warning from Executa.
int CapturaPlanilha::Produto(const QString& codigo)
{
    if (const auto achado = produtos_.constFind(codigo); achado != produtos_.constEnd())
        return *achado;
    // A code longer than the column names no product.
    int id = 0;
    // A code longer than TamanhoProduto is stored as 0 without any query.
    if (codigo.size() <= TamanhoProduto) {
        qProduto_->setParam(0, Value(codigo));
        id = primeiroId(*qProduto_);
    }
    produtos_.insert(codigo, id);
    return id;
}

// The id returned by cadastra is ignored; the code is looked up again, so the id always comes from
// the table. Only ids other than 0 are cached, so a code that stays unfound is queried again on
// its next row.
int CapturaPlanilha::Cadastro(QHash<QString, int>& memoria, Query& consulta, const QString& codigo,
                              const std::function<int()>& cadastra)
{
    if (const auto achado = memoria.constFind(codigo); achado != memoria.constEnd())
        return *achado;
    consulta.setParam(0, Value(codigo));
    int id = primeiroId(consulta);
    if (id == 0) {
        cadastra();
        // Found again, as any other code.
        consulta.setParam(0, Value(codigo));
        id = primeiroId(consulta);
    }
    if (id != 0)
        memoria.insert(codigo, id);
    return id;
}

void CapturaPlanilha::GravaLinha(int produto, int apresentacao, const QString& lote, int padrao, int local,
                                 const Decimal& quantidade)
{
    // The key is fetched once per capture and then counted up locally, one per inserted line.
    if (proximaLinha_ == 0)
        proximaLinha_ = ProximoID(transacao_, QStringLiteral("MOV_ARMAZENA_PRO"), QStringLiteral("ID_ARMAZENA_PRO"));
    // Parameters 1 to 8 are set once; on a retry only the key in parameter 0 changes.
    qLinha_->setParam(1, Value(p_.idArmazena));
    qLinha_->setParam(2, Value(produto));
    qLinha_->setParam(3, Value(apresentacao));
    qLinha_->setParam(4, Value(lote));
    qLinha_->setParam(5, Value(padrao));
    qLinha_->setParam(6, Value(local));
    qLinha_->setParam(7, Value(quantidade));
    qLinha_->setParam(8, Value(p_.tipoMovEstoque));
    for (int vez = 1;; ++vez) {
        qLinha_->setParam(0, Value(proximaLinha_));
        try {
            qLinha_->execute();
            ++proximaLinha_;
            return;
        } catch (const DatabaseError& e) {
            // Another workstation took the key a moment before: the next free one.
            if (!DisputaDeChave(e, QStringLiteral("ID_ARMAZENA_PRO")) || vez >= TentativasChaveLinha)
                throw;
        }
        // The next key is the larger of one past the key that clashed and a fresh ProximoID, so it
        // never moves backwards. For example, a clash on 500 with ProximoID giving 503 tries 503;
        // if ProximoID gives 500, it tries 501.
        PausaDisputaDeChave(vez);
        proximaLinha_ = std::max(proximaLinha_ + 1,
                                 ProximoID(transacao_, QStringLiteral("MOV_ARMAZENA_PRO"), QStringLiteral("ID_ARMAZENA_PRO")));
    }
}

int CapturaPlanilha::Executa(const WorkbookReader& planilha, const std::function<void(const QString&)>& aviso,
                             const std::function<void()>& passo)
{
    int gravadas = 0;
    // Row 1 may be a title row or data, so it is read like any other row.
    int linha = 1;
    QString codigo = planilha.cellText(linha, ColCodigo);
    auto proxima = [&] {
        ++linha;
        codigo = planilha.cellText(linha, ColCodigo);
    };
    while (!codigo.isEmpty()) {
        // A title row: the row below it takes its place.
        if (codigo.trimmed() == QStringLiteral("Código")) {
            proxima();
            if (codigo.isEmpty())
                break;
        }
        // Runs for refused and skipped rows as well, once the title check is passed.
        if (passo)
            passo();
        try {
            const int produto = Produto(codigo);
            if (produto == 0) {
                aviso(QStringLiteral("O produto ") + codigo
                      + QStringLiteral(" não foi encontrado na tabela de produtos e não será incluído neste documento."));
                proxima();
                continue;
            }
            const QString apresentacao = planilha.cellText(linha, ColApresentacao);
            const QString lote = planilha.cellText(linha, ColLote);
            const QString padrao = planilha.cellText(linha, ColPadrao);
            const QString local = planilha.cellText(linha, ColLocal);
            const std::optional<Decimal> quantidade = LeQuantidade(planilha, linha, ColQtde, true);
            if (!quantidade)
                throw ErroLinhaCaptura(linha, QStringLiteral("a Qtde \"") + planilha.cellText(linha, ColQtde)
                                                  + QStringLiteral("\" do produto ") + codigo
                                                  + QStringLiteral(" não é um número."));
            Decimal q = *quantidade;
            // A blank count drops the row silently. On entry (factor 1) the line holds the
            // surplus, counted minus recorded; on exit it holds the shortfall. For example, Qtde
            // 10 and count 13 on entry writes 3, count 7 on exit writes 3, and an equal count
            // writes nothing.
            if (p_.contagemFisica) {
                const std::optional<Decimal> contagem = LeQuantidade(planilha, linha, ColContagem, false);
                if (!contagem) {
                    proxima();
                    continue;
                }
                if (p_.tipoMovEstoque == 1) {
                    if (!(*contagem > q)) {
                        proxima();
                        continue;
                    }
                    q = *contagem - q;
                } else {
                    if (!(*contagem < q)) {
                        proxima();
                        continue;
                    }
                    q = q - *contagem;
                }
            }

            // Presentation, quality standard and location, each registered when new.
            if (apresentacao.isEmpty()) {
                aviso(QStringLiteral("Não foi informada a Apresentação do produto ") + codigo + fimRecusa());
                proxima();
                continue;
            }
            if (apresentacao.size() > TamanhoApresentacao) {
                aviso(grande(QStringLiteral("A Apresentação"), apresentacao, codigo));
                proxima();
                continue;
            }
            const int idApresentacao = Cadastro(apresentacoes_, *qApresentacao_, apresentacao, [&] {
                return GravaComNovaChave(transacao_, QStringLiteral("TAB_APRES_PRODUTO"), QStringLiteral("ID_APRES_PRODUTO"), [&](int id) {
                    Query i(transacao_, QStringLiteral(" insert into tab_apres_produto (id_apres_produto, sg_apres_produto,"
                                                       " ds_apres_produto) values (:ID, :SG, :DS)"));
                    i.setParam(0, Value(id));
                    i.setParam(1, Value(apresentacao));
                    i.setParam(2, Value(apresentacao));
                    i.execute();
                });
            });

            if (padrao.isEmpty()) {
                aviso(QStringLiteral("Não foi informada o Padrão do produto ") + codigo + fimRecusa());
                proxima();
                continue;
            }
            if (padrao.size() > TamanhoPadrao) {
                aviso(grande(QStringLiteral("O Padrão"), padrao, codigo));
                proxima();
                continue;
            }
            const int idPadrao = Cadastro(padroes_, *qPadrao_, padrao, [&] {
                return GravaComNovaChave(transacao_, QStringLiteral("TAB_OPCAO_TABELA"), QStringLiteral("ID_OPCAO_TABELA"), [&](int id) {
                    Query i(transacao_, QStringLiteral(" insert into tab_opcao_tabela(id_opcao_tabela, id_tabela, ds_opcao_tabela,"
                                                       " cd_opcao_tabela) values (:ID, :TABELA, :DS, :CD)"));
                    i.setParam(0, Value(id));
                    i.setParam(1, Value(TabelaPadrao));
                    i.setParam(2, Value(padrao));
                    i.setParam(3, Value(padrao));
                    i.execute();
                });
            });

            if (local.isEmpty()) {
                aviso(QStringLiteral("Não foi informada o Local do produto ") + codigo + fimRecusa());
                proxima();
                continue;
            }
            if (local.size() > TamanhoLocal) {
                aviso(grande(QStringLiteral("O Local"), local, codigo));
                proxima();
                continue;
            }
            const int idLocal = Cadastro(locais_, *qLocal_, local, [&] {
                return GravaComNovaChave(transacao_, QStringLiteral("TAB_LOCAL_ARMAZENA"), QStringLiteral("ID_LOCAL_ARMAZENA"), [&](int id) {
                    Query i(transacao_, QStringLiteral(" insert into tab_local_armazena(id_local_armazena, sg_local_armazena,"
                                                       " ds_local_armazena, id_tp_estoque, id_responsavel) values (:ID, :SG, :DS,"
                                                       " :TP, :RESP)"));
                    i.setParam(0, Value(id));
                    i.setParam(1, Value(local));
                    i.setParam(2, Value(local));
                    i.setParam(3, Value(TipoEstoqueProprio));
                    i.setParam(4, Value(p_.idResponsavel));
                    i.execute();
                });
            });

            // An empty lot is accepted; only its length is checked.
            if (lote.size() > TamanhoLote) {
                aviso(grande(QStringLiteral("O Lote"), lote, codigo));
                proxima();
                continue;
            }
            // The quantity as the line list shows it: two decimals.
            const std::optional<Decimal> linhaQtde =
                Decimal::parse(ConverteNumeroSQL(platform::data::formatNumber(MascaraQtde, q)));
            if (!linhaQtde)
                throw ErroLinhaCaptura(linha, QStringLiteral("a Qtde do produto ") + codigo + QStringLiteral(" não é um número."));
            // The line's column holds six whole digits.
            if (*linhaQtde >= Decimal(1000000, 0) || *linhaQtde <= Decimal(-1000000, 0))
                throw ErroLinhaCaptura(linha, QStringLiteral("a Qtde ") + platform::data::formatNumber(MascaraQtde, *linhaQtde)
                                                  + QStringLiteral(" do produto ") + codigo
                                                  + QStringLiteral(" é maior que a permitida."));
            GravaLinha(produto, idApresentacao, lote, idPadrao, idLocal, *linhaQtde);
            ++gravadas;
        } catch (const DatabaseError& e) {
            // A database refusal anywhere in the row, including in a registration, stops the whole
            // capture with the row number attached.
            throw ErroLinhaCaptura(linha, e.message());
        }
        // Reached only after a line is written. Every refusal advances the row itself before
        // continue.
        proxima();
    }
    // Counts only the lines written; refused and skipped rows are not included.
    return gravadas;
}
