/*
 * A modal dialog that exports the rows behind the active screen's grid to an Excel workbook. It
 * counts the records of the screen's statement to size the progress gauge. It then reruns the
 * statement with the same parameters and writes the grid's titles and one row per record. Each
 * column is written per its kind: lookup text, integer, formatted number, memo cut to 255
 * characters, or text. The workbook is finished even after an error, which is then rethrown to the
 * button's handler; that handler reports the message through the constructor's callback and stays
 * silent on Abort.
 */
#include "forms/UnParametroExcel.h"

#include "forms/PlanilhaExcel.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/sheet/SheetError.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <vector>

using platform::data::DataSet;
using platform::data::Field;
using platform::data::FieldKind;
using platform::data::FieldType;
using platform::db::Value;
namespace Messages = platform::widgets::Messages;

// Default-constructed, so it holds no callable until assigned.
std::function<void(TfrmParametroExcel&)> TfrmParametroExcel::executa;

namespace {

// A lookup key as text: numbers of any scale that are whole give their digits.
QString chaveTexto(const Value& v)
{
    // Whole decimals of any scale give plain digits, so 12.00 and 12.0 both become "12". A key
    // read as NUMERIC from one statement then matches the same key read with another scale. 12.50
    // falls through to toString.
    if (v.kind() == Value::Kind::Decimal && v.decimal() == platform::db::Decimal::fromInteger(v.decimal().truncated()))
        return QString::number(v.decimal().truncated());
    return v.toString();
}

QString chaveTexto(const std::vector<Value>& valores)
{
    QString chave;
    for (std::size_t i = 0; i < valores.size(); ++i) {
        // Parts of a composite key are separated by the 0x1F control character. For example, keys
        // 3 and "SP" give "3", 0x1F, "SP".
        if (i > 0)
            chave += QChar(0x1F);
        chave += chaveTexto(valores[i]);
    }
    return chave;
}

// How one grid column is written.
struct Coluna {
    // Nada writes an empty cell. It covers columns with no field in the screen's dataset, fields
    // absent from the export query, and lookups whose keys or list cannot be used.
    enum Tipo { Nada, Lookup, Inteiro, Numero, Memo, Texto };
    Tipo tipo = Nada;
    const Field* campo = nullptr;        // the active dataset's field (formats, lookup settings)
    std::vector<const Field*> valores;   // the export query's field (the lookup's key fields)
    QString formato;                     // number format in Brazilian notation
    QHash<QString, QString> textos;      // lookup: key -> the text the list shows
};

} // namespace

TfrmParametroExcel::TfrmParametroExcel(QWidget* formAtivo, platform::data::DataSource* dsAtual,
                                       std::function<void(const QString&)> erro, QWidget* parent)
    : QDialog(parent), form_(formAtivo), ds_(dsAtual), erro_(std::move(erro))
{
    setObjectName(QStringLiteral("frmParametroExcel"));
    setWindowTitle(QStringLiteral("Exporta Dados para o Excel"));
    // The dialog deletes itself when closed, so no pointer to it may be used after Fechar, Esc or
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    lblNomeArquivo = new QLabel(QStringLiteral("Nome do Arquivo"), this);
    lblNomeArquivo->setObjectName(QStringLiteral("lblNomeArquivo"));
    mskNomeArquivo = new QLineEdit(this);
    mskNomeArquivo->setObjectName(QStringLiteral("mskNomeArquivo"));
    lblNomeArquivo->setBuddy(mskNomeArquivo);
    layout->addWidget(lblNomeArquivo);
    layout->addWidget(mskNomeArquivo);

    lblAguarde = new QLabel(QStringLiteral("Aguarde ..."), this);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->setVisible(false);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setVisible(false);
    layout->addWidget(lblAguarde);
    layout->addWidget(Gauge1);

    auto* botoes = new QHBoxLayout();
    btnGerarArquivo = new QPushButton(QStringLiteral("Gerar Arquivo"), this);
    btnGerarArquivo->setObjectName(QStringLiteral("btnGerarArquivo"));
    btnGerarArquivo->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("Fechar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    botoes->addStretch();
    botoes->addWidget(btnGerarArquivo);
    botoes->addWidget(BitBtn1);
    layout->addLayout(botoes);
    // Only the width is fixed; the height follows the layout, including the progress widgets when
    // they appear.
    setFixedWidth(380);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    connect(btnGerarArquivo, &QPushButton::clicked, this, [this] {
        // Errors go to the application's handler; a refusal already showed its message.
        QString mensagem;
        try {
            btnGerarArquivoClick();
        } catch (const platform::Abort&) {
        } catch (const platform::db::DatabaseError& e) {
            mensagem = e.message();
        } catch (const platform::data::DataError& e) {
            mensagem = e.message();
        } catch (const platform::sheet::SheetError& e) {
            mensagem = e.message();
        } catch (const std::exception& e) {
            mensagem = QString::fromUtf8(e.what());
        }
        if (!mensagem.isEmpty() && erro_)
            erro_(mensagem);
    });
}

void TfrmParametroExcel::keyPressEvent(QKeyEvent* e)
{
    // Esc goes through close(), as Fechar does. Other keys reach QDialog, so Enter still presses
    // the default Gerar Arquivo.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

QString TfrmParametroExcel::NomeProposto(const QString& caption)
{
    // Returns the text before the first '-', trimmed. "Clientes - Cadastro" gives "Clientes". A
    // caption with no dash comes back whole and untrimmed, and one starting with '-' gives an
    // empty name.
    const qsizetype traco = caption.indexOf(QLatin1Char('-'));
    return traco < 0 ? caption : caption.left(traco).trimmed();
}

void TfrmParametroExcel::btnGerarArquivoClick()
{
    const QString nome = mskNomeArquivo->text();
    // A name that is no file name of the Excel folder is refused before anything happens.
    if (!PlanilhaExcel::VerificaNomeArquivo(nome))
        return;
    // With no data source, dataset or transaction, the method returns without a message.
    DataSet* ds = ds_ ? ds_->dataSet() : nullptr;
    if (!ds || !ds->transaction())
        return;

    // 1. The number of records of the screen's statement, with its own parameters.
    const QString sql = ds->sql();
    // Only a lowercase "from" is searched for. When none is found, the count is skipped and
    // iQtdeRegistros keeps whatever it held.
    const qsizetype from = platform::db::clausePosition(sql, QStringLiteral("from"), 0, Qt::CaseSensitive);
    if (from >= 0) {
        // Adding 4 skips the word "from". For "select a from t where x = :p order by a" the count
        // statement becomes " select count(*) as qtde from t where x = :p". Its parameters are
        // copied by name from the screen's dataset.
        const qsizetype inicio = from + 4;
        const qsizetype order = platform::db::clausePosition(sql, QStringLiteral("order"), inicio, Qt::CaseSensitive);
        const QString parte = order >= 0 ? sql.mid(inicio, order - inicio) : sql.mid(inicio);
        platform::db::Query IBQ_Gen(*ds->transaction(), QStringLiteral(" select count(*) as qtde from ") + parte.trimmed());
        for (const QString& p : IBQ_Gen.paramNames())
            IBQ_Gen.setParam(p, ds->param(p));
        IBQ_Gen.open();
        // A count query that returns no row counts as 0.
        iQtdeRegistros = IBQ_Gen.next() ? int(IBQ_Gen.value(0).toInteger()) : 0;
    }
    // 2.
    if (!ds->isActive() || ds->isEmpty()) {
        Messages::warning(QStringLiteral("Não foi encontrado nenhum registro para geração do arquivo."));
        return;
    }
    // 3.
    lblAguarde->setVisible(true);
    // The gauge gets three steps beyond the records. It is set to 1 now and 2 once the workbook
    // opens, advances one step per record, and reaches the maximum when hidden. With 10 records
    // the range is 0..13: 1, 2, 3..12, then 13.
    Gauge1->setRange(0, iQtdeRegistros + 3);
    Gauge1->setValue(1);
    Gauge1->setVisible(true);
    // Repaints the window while excluding user input, so no second click can start another export
    // mid-run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const auto escondeProgresso = [this] {
        Gauge1->setValue(Gauge1->maximum());
        Gauge1->setVisible(false);
        lblAguarde->setVisible(false);
    };

    // 4.
    PlanilhaExcel planilha;
    try {
        // When Inicia refuses, nothing is written and the progress widgets are hidden. Exceptions
        // also hide them before propagating to the button's handler.
        if (!planilha.Inicia(nome, QStringLiteral(".xls"), nome)) {
            escondeProgresso();
            return;
        }
    } catch (...) {
        escondeProgresso();
        throw;
    }
    Gauge1->setValue(2);

    // 5. The grid's columns, one row per record of the statement run again.
    std::exception_ptr falha;
    try {
        // Only descendants named DBGrid1 are exported. Each one found writes its own title row and
        // all records into the same sheet; with none found, no row is written.
        const auto grades = form_ ? form_->findChildren<platform::widgets::DBGrid*>(QStringLiteral("DBGrid1"))
                                  : QList<platform::widgets::DBGrid*>();
        for (platform::widgets::DBGrid* grade : grades) {
            QStringList titulos;
            for (int c = 0; c < grade->columnCount(); ++c)
                titulos << grade->columnTitle(c);
            planilha.Cabecalho(titulos);

            // A separate dataset with the screen's parameters leaves the screen's dataset and its
            // position untouched. fetchAll loads every row, so recordCount and valueAt cover them
            // all.
            DataSet IBQ_Padrao(*ds->transaction(), sql);
            for (const QString& p : ds->paramNames())
                IBQ_Padrao.setParam(p, ds->param(p));
            IBQ_Padrao.open();
            IBQ_Padrao.fetchAll();

            std::vector<Coluna> colunas(size_t(grade->columnCount()));
            for (int c = 0; c < grade->columnCount(); ++c) {
                Coluna& col = colunas[size_t(c)];
                // The field is looked up in the screen's dataset, which supplies the kind, display
                // format and lookup settings. The values themselves come from IBQ_Padrao.
                const Field* f = ds->findField(grade->columnFieldName(c));
                col.campo = f;
                if (!f)
                    continue;
                if (f->kind() == FieldKind::Lookup) {
                    // The texts the lookup's list shows, by key, read from the list in memory.
                    col.tipo = Coluna::Lookup;
                    bool chaves = true;
                    // Key fields are separated by ';', and each must exist in the export query. If
                    // any is missing the column becomes Nada.
                    for (const QString& k : f->keyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                        const Field* kf = IBQ_Padrao.findField(k.trimmed());
                        chaves = chaves && kf;
                        col.valores.push_back(kf);
                    }
                    DataSet* lista = f->lookupDataSet();
                    // The text comes from the lookup's own list, so a closed list or missing keys
                    // leave the column blank. The list is fully fetched so recordCount covers
                    // every row.
                    if (!chaves || col.valores.empty() || !lista || !lista->isActive()) {
                        col.tipo = Coluna::Nada;
                        continue;
                    }
                    lista->fetchAll();
                    std::vector<const Field*> chavesLista;
                    for (const QString& k : f->lookupKeyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts))
                        chavesLista.push_back(&lista->fieldByName(k.trimmed()));
                    const Field& resultado = lista->fieldByName(f->lookupResultField());
                    const int linhas = lista->recordCount();
                    // The first row of a key wins, as a lookup finds it.
                    for (int r = linhas - 1; r >= 0; --r) {
                        std::vector<Value> valores;
                        for (const Field* k : chavesLista)
                            valores.push_back(lista->valueAt(r, *k));
                        col.textos.insert(chaveTexto(valores), f->displayText(lista->valueAt(r, resultado)));
                    }
                    continue;
                }
                // Only data fields found by name in the export query are written; any other kind
                // stays Nada.
                const Field* v = f->kind() == FieldKind::Data ? IBQ_Padrao.findField(f->fieldName()) : nullptr;
                if (!v)
                    continue; // a calculated field is not in the statement
                col.valores.push_back(v);
                // Integers become integer cells. Numerics carry the screen field's display format
                // converted by MascaraBrasileira. Memos are cut to 255 characters, and everything
                // else is written as text.
                switch (v->type()) {
                case FieldType::Integer: col.tipo = Coluna::Inteiro; break;
                case FieldType::Numeric:
                    col.tipo = Coluna::Numero;
                    col.formato = PlanilhaExcel::MascaraBrasileira(f->displayFormat());
                    break;
                case FieldType::Memo: col.tipo = Coluna::Memo; break;
                default: col.tipo = Coluna::Texto; break;
                }
            }

            // The timer limits repaints to one every 100 ms or more, instead of one per record.
            QElapsedTimer pintura;
            pintura.start();
            const int registros = IBQ_Padrao.recordCount();
            std::vector<Value> chave;
            for (int r = 0; r < registros; ++r) {
                planilha.NovaLinha();
                for (Coluna& col : colunas) {
                    switch (col.tipo) {
                    case Coluna::Nada:
                        planilha.Vazio();
                        break;
                    case Coluna::Lookup: {
                        // The key vector is reused across cells. A null or empty key part gives an
                        // empty cell without a lookup, and so does a key that is missing or maps
                        // to empty text.
                        chave.clear();
                        bool vazia = false;
                        for (const Field* k : col.valores) {
                            chave.push_back(IBQ_Padrao.valueAt(r, *k));
                            vazia = vazia || chave.back().isNull() || chave.back().toString().isEmpty();
                        }
                        const auto it = vazia ? col.textos.constEnd() : col.textos.constFind(chaveTexto(chave));
                        if (it == col.textos.constEnd() || it->isEmpty())
                            planilha.Vazio();
                        else
                            planilha.Texto(*it);
                        break;
                    }
                    case Coluna::Inteiro: {
                        const Value v = IBQ_Padrao.valueAt(r, *col.valores.front());
                        if (v.isNull())
                            planilha.Vazio();
                        else
                            planilha.Inteiro(v.toInteger());
                        break;
                    }
                    case Coluna::Numero: {
                        const Value v = IBQ_Padrao.valueAt(r, *col.valores.front());
                        if (v.isNull())
                            planilha.Vazio();
                        else
                            planilha.Numero(v.toDecimal(), col.formato);
                        break;
                    }
                    case Coluna::Memo: {
                        const Value v = IBQ_Padrao.valueAt(r, *col.valores.front());
                        if (v.isNull())
                            planilha.Vazio();
                        else
                            planilha.Texto(v.toString().left(255));
                        break;
                    }
                    case Coluna::Texto: {
                        const Value v = IBQ_Padrao.valueAt(r, *col.valores.front());
                        if (v.isNull())
                            planilha.Vazio();
                        else
                            planilha.Texto(v.kind() == Value::Kind::Text ? v.text() : col.campo->displayText(v));
                        break;
                    }
                    }
                }
                planilha.FimLinha();
                // One step per record; the window is repainted a few times a second.
                Gauge1->setValue(std::min(Gauge1->value() + 1, Gauge1->maximum()));
                if (pintura.elapsed() >= 100) {
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                    pintura.restart();
                }
            }
        }
    } catch (...) {
        falha = std::current_exception();
    }
    // 6. Always: what was written is saved and the workbook closed, also after an error.
    escondeProgresso();
    // If Termina fails, the workbook is closed directly. When the export had already failed, that
    // first error is kept and Termina's error is dropped.
    try {
        planilha.Termina();
    } catch (...) {
        planilha.it_Excel.close();
        if (!falha)
            falha = std::current_exception();
    }
    // Errors reach the button's handler only after the workbook is closed. Conclui runs only when
    // nothing failed.
    if (falha)
        std::rethrow_exception(falha);
    // 7.
    planilha.Conclui(QString(), true);
}
