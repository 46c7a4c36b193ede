#pragma once

// The spreadsheet routine every screen that writes its results to a workbook
// goes through: the folder "Excel" beside the program, the file replaced, the
// workbook started and given its name at once, the heading row in bold, one
// row per record from row 2 with the progress window, the totals, column
// widths fitted, saved, closed, the completion message and the file opened.
//
// A screen either hands the whole job to Gera() (its query, headings, cells,
// totals and messages in a PlanilhaExcel::Instancia), or, when its sheet is
// shaped differently, uses the pieces: Inicia (steps 1 to 4), Cabecalho,
// NovaLinha / the cell writers / FimLinha, Termina and Conclui.
//
// Cells go to (it_iLinha, it_iColuna) and it_iColuna moves one column on after
// each. A sheet that is full (an .xls holds 65,535 rows below its headings)
// continues in the next sheet of the workbook, which starts with the same
// heading row, so nothing is ever cut.

#include "platform/db/Decimal.h"
#include "platform/sheet/Workbook.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform::data {
class DataSet;
}

class PlanilhaExcel {
public:
    // The shell's "open" of the finished file; false when the system could not
    // open it (no application for the type). Tests replace it.
    static std::function<bool(const QString& arquivo)> abreArquivo;

    // The folder of the running program and its folder "Excel", in native form
    // without a trailing separator.
    static QString PastaPrograma();
    static QString PastaExcel();
    // Whether `nome` can name a file inside the Excel folder: not empty, no
    // folder part or drive, none of \ / : * ? " < > |, no control characters,
    // not "." or "..", not a device name of Windows (CON, NUL, COM1, ...).
    static bool NomeArquivoValido(const QString& nome);
    // As above; otherwise shows "Nome de arquivo inválido: " + nome (warning)
    // and answers false.
    static bool VerificaNomeArquivo(const QString& nome);
    // A display mask in the spreadsheet's Brazilian notation: every "," becomes
    // "." and every "." becomes "," ("###,##0.00" -> "###.##0,00").
    static QString MascaraBrasileira(const QString& mascara);

    QString it_sNomeArquivo; // full path of the file
    QString it_sMensagem;    // the message built when the old file cannot be deleted
    int it_iLinha = 1;       // current row, from 1
    int it_iColuna = 1;      // current column, from 1
    platform::sheet::Workbook it_Excel;
    // The message when the workbook cannot be started (step 4); empty: the
    // routine's own text.
    QString it_sMensagemFalhaInicio;

    // Steps 1 to 4 for <Excel folder>/<nome><extensao>: the name is checked
    // first (message, false), the folder created (when that fails,
    // std::runtime_error "Não pode ser Criado o Diretório ..." for the
    // application's handler), the old file deleted (otherwise the deletion
    // message naming `nomeNaMensagem`, or the full path when empty, and
    // false), the workbook started and saved as the file (otherwise the start
    // failure message and false). Nothing is deleted or written before the
    // name was found sound.
    bool Inicia(const QString& nome, const QString& extensao, const QString& nomeNaMensagem = {});

    // Names the first sheet (before any row beyond the first few hundred).
    void NomeiaPlanilha(const QString& nome);
    // Row 1 of the current sheet: each title bold, then its text; it_iLinha := 2.
    // An empty title leaves its cell empty. The titles head every further sheet too.
    void Cabecalho(const QStringList& titulos);
    // Before the cells of a record: it_iColuna := 1; when the sheet is full
    // the rows go on in a new sheet under the same headings.
    void NovaLinha();
    // After the cells of a record: it_iLinha := it_iLinha + 1.
    void FimLinha() { ++it_iLinha; }

    // The cell writers, at (it_iLinha, it_iColuna), each moving one column on.
    // A text that stays text ("'" + valor in the spreadsheet's terms).
    void Texto(const QString& valor);
    // A text as given: a leading apostrophe makes the rest text.
    void Escreve(const QString& valor);
    // A number, with a number format in Brazilian notation when one is given.
    void Numero(const platform::db::Decimal& valor, const QString& formatoBrasileiro = {});
    // An integer, with a number format in Brazilian notation when one is given.
    void Inteiro(qint64 valor, const QString& formatoBrasileiro = {});
    // A date cell (dd/mm/yyyy unless a format is given).
    void Data(const QDate& valor, const QString& formatoBrasileiro = {});
    // A formula in English notation with the result it gives.
    void Formula(const QString& formula, const platform::db::Decimal& resultado);
    // The same for a formula whose result is a text ("" for an empty-looking cell).
    void FormulaTexto(const QString& formula, const QString& resultado);
    // Leaves the cell empty.
    void Vazio() { ++it_iColuna; }

    // Step 10 without the progress window: column widths fitted, saved, closed.
    void Termina();
    // Step 11: the completion message (none when empty, information icon),
    // then, when asked, the file opened; when the system cannot open it, the
    // user is told where it is.
    void Conclui(const QString& mensagem, bool abrir);

    // An instance of the whole routine.
    struct Instancia {
        QString nome;           // <name>, as typed or built
        QString extensao;       // ".xls" or ".xlsx"
        QString nomePlanilha;   // sheet name; empty: not named
        QString titulo;         // the progress window's title line
        QStringList cabecalhos; // the heading row
        // The instance's query: opened (when closed) and every row fetched
        // before anything is written.
        platform::data::DataSet* consulta = nullptr;
        // The cells of the current record of `consulta`.
        std::function<void(PlanilhaExcel&, platform::data::DataSet&)> linha;
        // Whether the current record gets a row; empty: every record does. It
        // runs for every record, in order, before `linha`.
        std::function<bool(platform::data::DataSet&)> inclui;
        // Total rows and notes after the records; may be empty.
        std::function<void(PlanilhaExcel&)> totais;
        QString mensagemSemDados;   // shown (warning) when the query has no rows
        QString mensagemConclusao;  // shown at the end; empty: none
        bool abre = true;           // the finished file is opened
    };
    // Steps 1 to 11. The query runs first, so that no rows means the message
    // and no file at all. False when the run stopped at a message. Errors while
    // writing propagate after the progress window closed; the file is then
    // left as the library keeps a workbook not saved (the empty one of step 4).
    // A workbook that cannot be saved (the folder or the file refused at the
    // end) shows the library's message as a warning and answers false: no
    // completion message, nothing opened.
    static bool Gera(const Instancia& instancia);

private:
    QStringList titulos_;
    void proximaCelula() { ++it_iColuna; }
};
