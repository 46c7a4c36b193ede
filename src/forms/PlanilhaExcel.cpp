/*
 * Builds workbook files in the Excel folder beside the program. Inicia checks the name, makes the
 * folder, removes the old file and starts a workbook saved under the new path. Cabecalho,
 * NovaLinha, the cell writers and FimLinha then fill rows through the cursor it_iLinha/it_iColuna,
 * and NovaLinha carries it into a fresh sheet under the same headings once a sheet is full.
 * Termina fits, saves and closes, and Conclui reports and opens the file. Gera drives this whole
 * order for one query with a progress window, answering false when a step stops at a message.
 */
#include "forms/PlanilhaExcel.h"

#include "common/Configuracao.h"
#include "forms/TfrmParametros.h"
#include "platform/data/DataSet.h"
#include "platform/os/System.h"
#include "platform/widgets/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>

#include <stdexcept>

using platform::db::Decimal;
namespace Messages = platform::widgets::Messages;

std::function<bool(const QString&)> PlanilhaExcel::abreArquivo = [](const QString& arquivo) {
    return platform::os::shellOpen(arquivo);
};

QString PlanilhaExcel::PastaPrograma()
{
    return QDir::toNativeSeparators(QFileInfo(CaminhoExecutavel()).absolutePath());
}

QString PlanilhaExcel::PastaExcel()
{
    return PastaPrograma() + QDir::separator() + QStringLiteral("Excel");
}

bool PlanilhaExcel::NomeArquivoValido(const QString& nome)
{
    // A blank name is caught after trimming, while "." and ".." are compared exactly.
    if (nome.trimmed().isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        return false;
    static const QString proibidos = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : nome)
        if (proibidos.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    // Windows opens its devices under these names, whatever the extension.
    static const QRegularExpression dispositivo(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
                                                QRegularExpression::CaseInsensitiveOption);
    // After the device name only a dot may follow, so "nul.txt" or "com1.xls" is refused while
    // "CONSOLE" passes.
    if (dispositivo.match(nome.trimmed()).hasMatch())
        return false;
    return true;
}

bool PlanilhaExcel::VerificaNomeArquivo(const QString& nome)
{
    if (NomeArquivoValido(nome))
        return true;
    Messages::warning(QStringLiteral("Nome de arquivo inválido: ") + nome);
    return false;
}

QString PlanilhaExcel::MascaraBrasileira(const QString& mascara)
{
    QString out = mascara;
    // Both signs are swapped in one pass through a reference, so a point just made from a comma is
    // not turned back: "1.234,5" gives "1,234.5".
    for (QChar& c : out) {
        if (c == u',')
            c = u'.';
        else if (c == u'.')
            c = u',';
    }
    return out;
}

bool PlanilhaExcel::Inicia(const QString& nome, const QString& extensao, const QString& nomeNaMensagem)
{
    if (!VerificaNomeArquivo(nome))
        return false;
    // 1. The folder.
    const QString pasta = PastaExcel();
    // mkpath also makes any missing parent folders; an existing folder is left as it is.
    if (!QFileInfo(pasta).isDir() && !QDir().mkpath(pasta))
        throw std::runtime_error((QStringLiteral("Não pode ser Criado o Diretório ") + pasta).toStdString());
    // 2. The file.
    it_sNomeArquivo = pasta + QDir::separator() + nome + extensao;
    // 3. The old file goes first; one that cannot go (open in a spreadsheet, a
    // folder of that name) stops the run and stays as it is.
    const QFileInfo antigo(it_sNomeArquivo);
    // A dangling link does not count as existing for QFileInfo, yet it still holds the name, so it
    // is removed as well.
    if (antigo.exists() || antigo.isSymLink()) {
        // A folder of that name is never removed, and QFile::remove fails on a file another
        // program holds, so either case stops the run here.
        if (antigo.isDir() || !QFile::remove(it_sNomeArquivo)) {
            it_sMensagem = QStringLiteral("Não foi possivel deletar o arquivo ")
                + (nomeNaMensagem.isEmpty() ? it_sNomeArquivo : nomeNaMensagem) + QLatin1Char('\n')
                + QStringLiteral("Feche este arquivo caso esteja em uso.");
            Messages::warning(it_sMensagem);
            return false;
        }
    }
    // 4. The workbook, given its file at once.
    try {
        // Saving under the path at once is what lets Termina later call save() without a name.
        it_Excel.add();
        it_Excel.saveAs(it_sNomeArquivo);
    } catch (const platform::sheet::SheetError&) {
        // The half-started workbook is closed before the message, so a failed start leaves nothing
        // open.
        it_Excel.close();
        Messages::warning(!it_sMensagemFalhaInicio.isEmpty() ? it_sMensagemFalhaInicio
                                                             : QStringLiteral("O sistema não conseguiu criar o Arquivo, verifique se existe o\n"
                                                                              "programa Excel instalado nesta máquina."));
        return false;
    }
    // Each start resets the cursor and forgets the titles of an earlier run, so those titles never
    // head the sheets of this file.
    titulos_.clear();
    it_iLinha = 1;
    it_iColuna = 1;
    return true;
}

void PlanilhaExcel::NomeiaPlanilha(const QString& nome)
{
    it_Excel.setSheetName(nome);
}

void PlanilhaExcel::Cabecalho(const QStringList& titulos)
{
    titulos_ = titulos;
    for (int i = 0; i < titulos.size(); ++i) {
        if (titulos.at(i).isEmpty())
            continue;
        it_Excel.setBold(1, i + 1);
        it_Excel.write(1, i + 1, titulos.at(i));
    }
    it_iLinha = 2;
    it_iColuna = 1;
}

void PlanilhaExcel::NovaLinha()
{
    it_iColuna = 1;
    // Only a row past the sheet's last row moves on: after the last row FimLinha leaves it_iLinha
    // at maxRows + 1, and the next NovaLinha opens the new sheet.
    if (it_iLinha <= it_Excel.maxRows())
        return;
    // The sheet is full: the rows go on in the next one, under the same headings.
    it_Excel.autoFit();
    it_Excel.addSheet();
    // Cabecalho then moves the cursor to row 2; without titles the rows start at row 1 of the new
    // sheet.
    it_iLinha = 1;
    if (!titulos_.isEmpty())
        Cabecalho(titulos_);
}

void PlanilhaExcel::Texto(const QString& valor)
{
    // The leading apostrophe keeps a value such as "00123" as text, so the spreadsheet does not
    // drop its zeros.
    it_Excel.write(it_iLinha, it_iColuna, QLatin1Char('\'') + valor);
    proximaCelula();
}

void PlanilhaExcel::Escreve(const QString& valor)
{
    it_Excel.write(it_iLinha, it_iColuna, valor);
    proximaCelula();
}

void PlanilhaExcel::Numero(const Decimal& valor, const QString& formatoBrasileiro)
{
    // With an empty format the cell keeps the format it already has.
    if (!formatoBrasileiro.isEmpty())
        it_Excel.setNumberFormat(it_iLinha, it_iColuna, formatoBrasileiro);
    it_Excel.writeNumber(it_iLinha, it_iColuna, valor);
    proximaCelula();
}

void PlanilhaExcel::Inteiro(qint64 valor, const QString& formatoBrasileiro)
{
    if (!formatoBrasileiro.isEmpty())
        it_Excel.setNumberFormat(it_iLinha, it_iColuna, formatoBrasileiro);
    it_Excel.writeInteger(it_iLinha, it_iColuna, valor);
    proximaCelula();
}

void PlanilhaExcel::Data(const QDate& valor, const QString& formatoBrasileiro)
{
    if (!formatoBrasileiro.isEmpty())
        it_Excel.setNumberFormat(it_iLinha, it_iColuna, formatoBrasileiro);
    it_Excel.writeDate(it_iLinha, it_iColuna, valor);
    proximaCelula();
}

void PlanilhaExcel::Formula(const QString& formula, const Decimal& resultado)
{
    it_Excel.writeFormula(it_iLinha, it_iColuna, formula, resultado);
    proximaCelula();
}

void PlanilhaExcel::FormulaTexto(const QString& formula, const QString& resultado)
{
    it_Excel.writeFormula(it_iLinha, it_iColuna, formula, resultado);
    proximaCelula();
}

void PlanilhaExcel::Termina()
{
    it_Excel.autoFit();
    it_Excel.save();
    it_Excel.close();
}

void PlanilhaExcel::Conclui(const QString& mensagem, bool abrir)
{
    if (!mensagem.isEmpty())
        Messages::information(mensagem);
    if (!abrir)
        return;
    // An unset opener and a failed open are both handled by telling the user where the file is.
    if (!abreArquivo || !abreArquivo(it_sNomeArquivo)) {
        // No application opens it here: the user learns where it is.
        const QString onde = QStringLiteral("A planilha foi gerada na pasta: ") + PastaExcel() + QDir::separator();
        // Skipped when the completion message was already exactly this text, so it is not shown
        // twice.
        if (onde != mensagem)
            Messages::information(onde);
    }
}

bool PlanilhaExcel::Gera(const Instancia& instancia)
{
    using platform::data::DataSet;
    DataSet* consulta = instancia.consulta;
    if (!consulta)
        throw std::logic_error("planilha sem consulta");
    // 5. The query first, every row fetched, so that the count is exact and
    // no rows leaves no file behind.
    if (!consulta->isActive())
        consulta->open();
    consulta->fetchAll();
    const int registros = consulta->recordCount();
    // Inicia has not run yet, so an empty result leaves no file; the warning appears only when a
    // message was given.
    if (registros == 0) {
        if (!instancia.mensagemSemDados.isEmpty())
            Messages::warning(instancia.mensagemSemDados);
        return false;
    }
    // A local instance, so the workbook and the cursor live only for this call.
    PlanilhaExcel p;
    if (!p.Inicia(instancia.nome, instancia.extensao))
        return false;
    // 6. The progress window.
    auto* progresso = new TfrmProgresso();
    progresso->setWindowTitle(QStringLiteral("Aguarde ..."));
    progresso->lblTitulo->setText(instancia.titulo);
    progresso->lblRodape->setText(QStringLiteral("Aguarde o processamento..."));
    // The range counts every record, and excluded ones advance it too, so the bar ends full.
    progresso->ggProgresso->setRange(0, registros);
    progresso->ggProgresso->setValue(0);
    progresso->show();
    try {
        // 7. The sheet's name and the headings.
        if (!instancia.nomePlanilha.isEmpty())
            p.NomeiaPlanilha(instancia.nomePlanilha);
        p.Cabecalho(instancia.cabecalhos);
        // 8. One row per record.
        for (consulta->first(); !consulta->eof(); consulta->next()) {
            if (instancia.inclui && !instancia.inclui(*consulta)) {
                progresso->Avanca();
                continue;
            }
            p.NovaLinha();
            if (instancia.linha)
                instancia.linha(p, *consulta);
            p.FimLinha();
            progresso->Avanca();
        }
        // 9. Totals and notes.
        if (instancia.totais)
            instancia.totais(p);
    } catch (...) {
        // Any exception is rethrown unchanged once the window and the workbook are closed.
        progresso->close();
        p.it_Excel.close(); // the empty workbook of step 4 stays; nothing half written is saved
        throw;
    }
    // 10.
    progresso->close();
    // Only a SheetError from the save is turned into a warning; any other exception propagates.
    try {
        p.Termina();
    } catch (const platform::sheet::SheetError& e) {
        // Not saved: the user learns why, and hears nothing of success.
        p.it_Excel.close();
        Messages::warning(e.message());
        return false;
    }
    // 11.
    p.Conclui(instancia.mensagemConclusao, instancia.abre);
    return true;
}
