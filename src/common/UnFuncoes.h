#pragma once

// Text and number routines shared by many screens: number notation
// conversions, text cleaning for labels, file names and lot numbers, the
// Brazilian tax-number mask and CPF check, and a few small text helpers.
// The routines keep no state; none of them raises an error except
// RetornaCampo. Character positions count UTF-16 units.

#include <QString>
#include <stdexcept>

// Raised by RetornaCampo when the asked field does not exist.
class ErroCampoNaoEncontrado : public std::runtime_error {
public:
    ErroCampoNaoEncontrado();
    // The message shown to the user, "Campo não encontrado.".
    static QString mensagem();
};

// Brazilian number text ("1.234,56") to SQL notation ("1234.56"): every comma
// becomes a point, every point is dropped, everything else is copied.
QString ConverteNumeroSQL(const QString& texto);

// Exchanges commas and points character by character (a screen number mask
// "###,##0.00" becomes the spreadsheet notation "###.##0,00").
QString TrocaPontoVirgula(const QString& texto);

// Field n (from 1) of a text whose fields are separated by a one-character
// separator. Fields may be empty; a separator of any other length never
// matches, so the whole text is field 1. Throws ErroCampoNaoEncontrado when
// there is no field n (n below 1 included).
QString RetornaCampo(const QString& texto, int campo, const QString& separador);

// The text repeated `vezes` times; 0 or less gives an empty text.
QString RepeteTexto(const QString& texto, int vezes);

// The text trimmed of characters up to U+0020 at both ends, then cut to its
// rightmost `largura` characters or left-padded with "0" to `largura`.
// A width of 0 or less gives an empty text.
QString CompletaZeros(const QString& texto, int largura);

// `seVerdadeiro` when the condition holds, `seFalso` otherwise.
QString EscolheTexto(bool condicao, const QString& seVerdadeiro, const QString& seFalso);

// The text without points, commas, slashes and hyphen-minus signs.
QString RetiraPontuacao(const QString& texto);

// Masks a CNPJ (14 or more characters after RetiraPontuacao and trimming:
// 99.999.999/9999-99) or else a CPF (999.999.999-99). Pieces beyond the end
// of the text are empty but keep their punctuation ("123" gives "123..-");
// characters past the mask are dropped; an empty text gives an empty text.
QString FormataCNPJCPF(const QString& texto);

// The CPF check-digit rule on 11 digits without punctuation. Anything that is
// not exactly the 9 digits read followed by their two check digits is false.
bool ValidaCPF(const QString& texto);

// Replaces the accented letters of the fixed accent table (Portuguese accents,
// ª, º and °) by plain letters; ë, ñ and everything else are copied.
QString RetiraAcentos(const QString& texto);

// Removes every character of the fixed symbol set (punctuation and a few
// Latin-1 signs and letters such as Æ, Ø, ß), then trims characters up to
// U+0020 at both ends. Blanks, apostrophes, backslashes, digits and letters
// stay.
QString RetiraSimbolos(const QString& texto);

// Lot number: ASCII letters upper-cased, then only A-Z, 0-9 and # * + - . / :
// kept. The result may be empty.
QString NormalizaLote(const QString& texto);

// Upper case as the database function udf_upper computes it, so that typed
// criteria match it: Latin-1 letters with an upper-case form inside Latin-1
// are raised (a-z, à-ö, ø-þ); ß, ÿ and µ stay. Characters beyond Latin-1 take
// their simple (one-character) upper-case mapping.
QString MaiusculasLatin1(const QString& texto);

// ---------------------------------------------------------------- query routines

#include "platform/db/Decimal.h"

namespace platform::data {
class DataSet;
}
namespace platform::db {
class Transaction;
}

// The general-purpose transaction on which ad-hoc statements run (the main
// window's IBT_Gen). Its owner registers it; the query routines use it.
void DefineTransacaoGeral(platform::db::Transaction* transacao);
platform::db::Transaction& TransacaoGeral();

// Closes the query, attaches it to the general transaction, sets the statement,
// opens it and fetches every row, so that its record count is known at once.
// Nothing is committed; a refused statement raises its database error.
void AbreConsulta(platform::data::DataSet& consulta, const QString& comando);

// As AbreConsulta up to the statement, then executes it. With `commit` the
// general transaction is committed in full: it ends, and every query open on it
// closes, whoever opened it. When the execution fails nothing is committed.
void ExecutaComando(platform::data::DataSet& consulta, const QString& comando, bool commit);

// A number rounded to a whole number, halves to the even neighbour.
std::int64_t ArredondaInteiro(const platform::db::Decimal& valor);

// The installation's caption for a TAB_PARAMETRO column ("NM_LOTE_PRODUTO" → "Lote"
// unless the settings name it otherwise). Read from the database at every call.
QString BuscaLegendaParametro(const QString& coluna);

// ---------------------------------------------------------------- record keys

#include <functional>

namespace platform::db {
class DatabaseError;
}

// The next key of a table: its highest key plus one, 1 when it has none above 0.
// Every "highest key plus one" of the program is read here. The key column
// needs a descending index (db/schema/keys.sql): Firebird answers max() from
// the first entry of such an index and reads the whole table without one.
int ProximoID(platform::db::Transaction& transacao, const QString& tabela, const QString& coluna);

// Whether a write was refused because another workstation took the same key
// `coluna`: a unique violation of that column (committed or still being
// inserted). A duplicate in another unique column, or a lock conflict, is not.
bool DisputaDeChave(const platform::db::DatabaseError& erro, const QString& coluna);

// Writes a row under a new key: `grava` is called with ProximoID and, when the
// key was taken by another workstation at the same moment (DisputaDeChave),
// again with the next key after a short pause that grows with every try
// (from about 5 ms to a few hundred), up to 12 tries in all, about 2 s. Returns
// the key written. Any other failure, and the last refusal, is raised.
int GravaComNovaChave(platform::db::Transaction& transacao, const QString& tabela, const QString& coluna,
                      const std::function<void(int id)>& grava);

// The pause before try number `tentativa` (from 1) of a key another workstation took.
void PausaDisputaDeChave(int tentativa);

// Seconds the program's transactions wait for a row or key another
// workstation holds (a balance moved by a line being saved) before the save
// is refused with the lock-conflict message.
constexpr int EsperaBloqueio = 3;

// ---------------------------------------------------------------- document phases

// The phase of a commercial document (MOV_NF_COMERCIO.ID_SITUACAO_ORCAMENTO)
// changes only through these routines. Each change is logged in
// MOV_LOG_CONTROLE (event EventoMudancaFase, the program's clock, the
// session's user) together with the change: the update and its log row go in
// as one unit, and a failure while logging leaves the phase as it was.
//
// The forms that take a transaction run inside the caller's unit and commit
// nothing, so that a caller commits its own rows with the phase change. The
// forms without one run on the general transaction and commit it in full
// (every query open on it closes); when they fail nothing of theirs is written
// and nothing is committed.

constexpr int EventoMudancaFase = 13;

// Sets the document's phase and logs the change from the phase it had (a null
// phase reads as 0). Setting the phase it already has still updates and logs.
void AlteraFaseDocumento(platform::db::Transaction& transacao, int documento, int novaFase);
void AlteraFaseDocumento(int documento, int novaFase);

// The phase configured in MOV_ATUALIZACAO_FASE_DOC for an event on a document
// of that nature of operation (the first row): sets and logs it, and returns it
// as decimal text. Without a row, or with a null or 0 target, nothing is
// written and the text is empty.
QString AtualizaFasePorEvento(platform::db::Transaction& transacao, int evento, int natureza, int documento);
QString AtualizaFasePorEvento(int evento, int natureza, int documento);

// The log row of a phase change: "Mudança de Fase de: <old> para : <new>" with
// the descriptions of FIX_SITUACAO_ORCAMENTO ("NENHUM" for an old phase without
// its row, empty text for a new one without it).
void GravaLogMudancaFase(platform::db::Transaction& transacao, int evento, int novaFase, int faseAnterior, int documento);
void GravaLogMudancaFase(int evento, int novaFase, int faseAnterior, int documento);

// ---------------------------------------------------------------- returnable packaging

// How many other remittances (not `idEmbalagem`) of the packaging number have no
// return date yet.
int ContaEmbalagemEmTransito(platform::db::Transaction& transacao, std::int64_t idEmbalagem, const QString& numero);
// Run before every save of a remittance (on the general transaction, nothing
// committed): a number still out with another remittance is refused with its
// message and the silent abort.
void VerificaEmbalagemEmTransito(std::int64_t idEmbalagem, const QString& numero);
