/*
 * Drives the search dialog TfrmPesquisa and the sort dialog TfrmOrdena against a DataSet, checking
 * the SQL statement each one writes back and the rows that statement finds. initTestCase creates
 * and fills four tables, opens three lookup datasets on one shared transaction and pins the
 * program clock. Each test then rebuilds ds with prepara, opens a dialog through pesquisa, fills
 * its rows with preenche and applies it. The dialog rewrites and reopens ds, so a test compares
 * ds->sql() with the expected text and ids() with the expected IDs. Warnings reach
 * RecordingMessages, while errors reach erros through the callback each dialog is given.
 */
#include "support/TestDatabase.h"

#include "common/Relogio.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmClassePrincipal.h"
#include "shell/TfrmOrdena.h"
#include "shell/TfrmPesquisa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace platform::db;
using namespace platform::data;
using platform::widgets::RecordingMessages;

// The filter and sort dialogs on a dataset with a field of every kind they handle.
class TestPesquisa : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    // One transaction for the whole run: the lookup datasets and every ds read through it, so
    // cleanup drops it only after all of them.
    std::unique_ptr<Transaction> trans;
    // The three lookup sources are opened once in initTestCase; ds is replaced by each test, which
    // destroys the previous one.
    std::unique_ptr<DataSet> grupos, estados, unidades, ds;
    // Collects every text passed to a dialog's error callback; pesquisa clears it, and sorting
    // clears it itself before building its dialog.
    QStringList erros;

    // The default statement has its own where and order by clauses; the filtering rows expect both
    // to be dropped, leaving "select * from T_PESQ " plus the new condition.
    void prepara(const QString& sql = "select * from T_PESQ where 0=0 order by NM")
    {
        ds = std::make_unique<DataSet>(*trans, sql);
        ds->declareField("NM").setDisplayLabel("Nome");
        ds->declareField("OBS").setDisplayLabel("Observação");
        ds->declareField("QT").setDisplayLabel("Quantidade");
        ds->declareField("QT_INT").setDisplayLabel("Volumes");
        ds->declareField("DT").setDisplayLabel("Data");
        ds->declareField("HR").setDisplayLabel("Hora"); // no editor for a time: not offered
        ds->declareField("DTH").setDisplayLabel("Momento");
        ds->declareField("CD_UNIDADE").setDisplayLabel("Unidade"); // shown by its lookup of the same caption
        ds->declareField("ID_GRUPO").setDisplayLabel("Código do Grupo"); // keys are never offered
        Field& ativo = ds->declareField("ST_ATIVO");
        ativo.setDisplayLabel("Ativo");
        // The tests expect Ativo as a checkbox row that filters with 'S' or 'N'; it is the only
        // field here that is given a tag.
        ativo.setTag(1);
        // The name shown is read from the source dataset by key, so the row offers the group names
        // while the condition is written on ID_GRUPO.
        ds->addLookupField("GRUPO_LK", "ID_GRUPO", grupos.get(), "ID_GRUPO", "NM_GRUPO").setDisplayLabel("Grupo");
        ds->addLookupField("ESTADO_LK", "SG_ESTADO", estados.get(), "SG_ESTADO", "NM_ESTADO").setDisplayLabel("Estado");
        // Same caption as CD_UNIDADE above, yet the tests expect only one "Unidade" entry, and it
        // belongs to this lookup.
        ds->addLookupField("UNIDADE_LK", "CD_UNIDADE", unidades.get(), "CD_UNIDADE", "NM_UNIDADE").setDisplayLabel("Unidade");
        ds->addCalculatedField("QT_DOBRO", FieldType::Numeric).setDisplayLabel("Dobro"); // no column: not offered
        ds->open();
    }
    // mywhere is a fixed condition, beginning with " and", that the dialog keeps in every
    // statement it builds.
    std::unique_ptr<TfrmPesquisa> pesquisa(const QString& mywhere = {})
    {
        erros.clear();
        // The callback appends each error text to erros, which the tests then expect to be empty.
        return std::make_unique<TfrmPesquisa>(ds.get(), mywhere, [this](const QString& m) { erros << m; });
    }
    // A missing caption fails the test with the caption as its message. QVERIFY2 returns only from
    // this helper, so the caller carries on after the failure is recorded.
    static void escolhe(QComboBox* cb, const QString& legenda)
    {
        const int i = cb->findText(legenda);
        QVERIFY2(i >= 0, qPrintable(legenda));
        // Changing the index is what makes the dialog build that row's editors, so the editors can
        // only be looked up after this call.
        cb->setCurrentIndex(i);
    }
    // "Label=value" or "Label=from|to"; the row's editors are found by their names.
    static void preenche(TfrmPesquisa* f, int linha, const QString& linhaTexto)
    {
        // section('=', 0, 0) keeps the text before the first '=' and section('=', 1) keeps all the
        // rest. "Data=|15/02/2024" therefore gives "Data" and "|15/02/2024".
        const QString legenda = linhaTexto.section('=', 0, 0);
        const QString valor = linhaTexto.section('=', 1);
        // Rows 1 and 2 map to cb1 and cb2; any other number falls to cb3.
        escolhe(linha == 1 ? f->cb1 : linha == 2 ? f->cb2 : f->cb3, legenda);
        const QString n = QString::number(linha);
        // Editors are found by prefix plus row number: me for text, memo for memo, lc for the
        // lookup list, ch for the flag, and ce or de pairs for ranges. The first match wins.
        if (auto* e = f->findChild<QLineEdit*>("me" + n))
            e->setText(valor);
        else if (auto* e = f->findChild<QLineEdit*>("memo" + n))
            e->setText(valor);
        else if (auto* lc = f->findChild<QComboBox*>("lc" + n))
            lc->setCurrentIndex(lc->findText(valor));
        else if (auto* ch = f->findChild<QCheckBox*>("ch" + n))
            ch->setChecked(valor == "S");
        else {
            // Number ranges use ce and date ranges use de. Both prefixes are tried, and only a row
            // that has both editors of a pair is filled.
            for (const QString& p : {QString("ce"), QString("de")}) {
                auto* de = f->findChild<QLineEdit*>(p + n);
                auto* ate = f->findChild<QLineEdit*>(p + n + "b");
                if (de && ate) {
                    // "5|0" puts 5 in the first editor and 0 in the second; "15/02/2024|" leaves
                    // the second empty, which means open-ended.
                    de->setText(valor.section('|', 0, 0));
                    ate->setText(valor.section('|', 1));
                }
            }
        }
    }
    // Reads ID from every record by moving the cursor with setRecNo, then sorts the IDs as text,
    // so the statement's ordering does not affect the result. With IDs 1 to 5 the text order
    // matches the numeric order.
    QString ids()
    {
        QStringList r;
        for (int i = 0; i < ds->recordCount(); ++i) {
            ds->setRecNo(i);
            r << ds->fieldByName("ID").asString();
        }
        r.sort();
        return r.join(',');
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<TestDatabase>(TestDatabase::Content::Empty);
        {
            // The tables are created and committed in one transaction before a second transaction
            // inserts the rows.
            Transaction t(fx->db());
            Query::exec(t, "create table T_GRUPO (ID_GRUPO integer not null primary key, NM_GRUPO varchar(30))");
            Query::exec(t, "create table T_ESTADO (SG_ESTADO char(2) not null primary key, NM_ESTADO varchar(30))");
            Query::exec(t, "create table T_UNIDADE (CD_UNIDADE varchar(3) not null primary key, NM_UNIDADE varchar(30))");
            Query::exec(t, "create table T_PESQ (ID integer not null primary key, NM varchar(30), OBS blob sub_type text,"
                           " QT numeric(15,2), QT_INT integer, DT date, HR time, ID_GRUPO integer, SG_ESTADO char(2), ST_ATIVO char(1),"
                           " DTH timestamp, CD_UNIDADE varchar(3))");
            t.commit();
            Transaction u(fx->db());
            Query::exec(u, "insert into T_GRUPO values (1, 'Ferragens')");
            Query::exec(u, "insert into T_GRUPO values (2, 'Elétricos')");
            Query::exec(u, "insert into T_ESTADO values ('SP', 'São Paulo')");
            Query::exec(u, "insert into T_ESTADO values ('MG', 'Minas Gerais')");
            Query::exec(u, "insert into T_UNIDADE values ('UN', 'Unidade')");
            Query::exec(u, "insert into T_UNIDADE values ('CX', 'Caixa')");
            // Rows 1 to 3 start with "ab" in different cases, for the case-blind name filter
            // against the case-exact memo filter. Rows 1 and 2 have DTH at the very start and very
            // end of 15 February, to test the whole-day bounds.
            Query::exec(u, "insert into T_PESQ values (1, 'ABC Parafusos', 'abrir', 5, 0, '2024-02-01', '08:00', 1, 'SP', 'S',"
                           " '2024-02-15 00:00:00', 'UN')");
            Query::exec(u, "insert into T_PESQ values (2, 'abrasivo', 'Abrir', 1.5, 3, '2024-02-15', null, 2, 'MG', 'N',"
                           " '2024-02-15 23:59:59', 'CX')");
            Query::exec(u, "insert into T_PESQ values (3, 'Abraçadeira', 'ab', 7, null, '2024-02-16', null, 1, 'SP', 'S',"
                           " '2024-02-16 00:00:00', 'UN')");
            // Row 4 is null in every filtered column except the name and the flag, so each "empty"
            // case finds only it. Its name holds a quote, doubled in SQL.
            Query::exec(u, "insert into T_PESQ values (4, 'D''Ajuda Ferramentas', null, 0, 2, null, null, null, null, 'N', null, null)");
            Query::exec(u, "insert into T_PESQ values (5, 'Xadrez', 'xx', null, 1, '2024-01-31', null, 2, 'MG', 'S',"
                           " '2024-02-14 18:30:00', 'CX')");
            u.commit();
        }
        // Opened after the setup transactions have committed, so it sees the rows; it stays open
        // until cleanup.
        trans = std::make_unique<Transaction>(fx->db());
        grupos = std::make_unique<DataSet>(*trans, "select * from T_GRUPO order by NM_GRUPO");
        estados = std::make_unique<DataSet>(*trans, "select * from T_ESTADO order by NM_ESTADO");
        unidades = std::make_unique<DataSet>(*trans, "select * from T_UNIDADE order by NM_UNIDADE");
        grupos->open();
        estados->open();
        unidades->open();
        // The program's clock, far from the machine's: default dates come from it.
        DefineRelogio([] { return QDateTime(QDate(2031, 7, 9), QTime(10, 0)); });
    }
    void cleanupTestCase()
    {
        // The clock is restored first. Then the datasets are dropped before the transaction, and
        // the transaction before the database, each before what it reads through.
        DefineRelogio(nullptr);
        ds.reset();
        grupos.reset();
        estados.reset();
        unidades.reset();
        trans.reset();
        fx.reset();
    }

    // Each row gives the captions and values typed, the fixed filter, the text expected after
    // "select * from T_PESQ ", and the IDs found, sorted.
    void filtering_data()
    {
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("mywhere");
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<QString>("achados");
        QTest::newRow("text, any case") << QStringList{"Nome=ab"} << "" << " where UPPER(NM) like UPPER('ab%') " << "1,2,3";
        QTest::newRow("memo, exact case") << QStringList{"Observação=ab"} << "" << " where OBS like 'ab%' " << "1,3";
        QTest::newRow("empty text") << QStringList{"Observação="} << "" << " where OBS is Null " << "4";
        // When the upper number is below the lower one, the test expects a plain equality on the
        // lower one: 5|0 gives QT = 5.
        QTest::newRow("number from 5 to 0") << QStringList{"Quantidade=5|0"} << "" << " where QT = 5 " << "1";
        // A comma typed as the decimal mark is written as a point in SQL: 1,5 becomes 1.5.
        QTest::newRow("number range, decimal comma") << QStringList{"Quantidade=1,5|5"} << "" << " where QT between 1.5 and 5 " << "1,2";
        // A 0 to 0 range also matches nulls, which is why row 3 (null) is found with row 1 (0).
        QTest::newRow("number 0 to 0") << QStringList{"Volumes=0|0"} << "" << " where  ( QT_INT is Null or QT_INT = 0 )  " << "1,3";
        QTest::newRow("dates sent month first") << QStringList{"Data=01/02/2024|15/02/2024"} << ""
                                                << " where DT between '02/01/2024' and '02/15/2024' " << "1,2";
        QTest::newRow("only the first date: from that day on") << QStringList{"Data=15/02/2024|"} << ""
                                                               << " where DT >= '02/15/2024' " << "2,3";
        QTest::newRow("only the last date: up to that day") << QStringList{"Data=|15/02/2024"} << ""
                                                            << " where DT <= '02/15/2024' " << "1,2,5";
        // A moment is compared by its whole day.
        QTest::newRow("date-time, one day") << QStringList{"Momento=15/02/2024|15/02/2024"} << ""
                                            << " where DTH >= '02/15/2024' and DTH < '02/16/2024' " << "1,2";
        QTest::newRow("date-time, only the first day") << QStringList{"Momento=15/02/2024|"} << "" << " where DTH >= '02/15/2024' "
                                                       << "1,2,3";
        QTest::newRow("date-time, only the last day") << QStringList{"Momento=|15/02/2024"} << "" << " where DTH < '02/16/2024' "
                                                      << "1,2,5";
        // With both bounds empty, the test expects an is Null condition, which finds only row 4.
        QTest::newRow("date-time, no day") << QStringList{"Momento=|"} << "" << " where DTH is Null " << "4";
        QTest::newRow("no date") << QStringList{"Data=|"} << "" << " where DT is Null " << "4";
        // The group is chosen by its name but filtered by its key; a numeric key is written
        // unquoted.
        QTest::newRow("lookup by number key") << QStringList{"Grupo=Ferragens"} << "" << " where ID_GRUPO = 1 " << "1,3";
        QTest::newRow("state key quoted") << QStringList{"Estado=Minas Gerais"} << "" << " where SG_ESTADO = 'MG' " << "2,5";
        QTest::newRow("any text key quoted") << QStringList{"Unidade=Caixa"} << "" << " where CD_UNIDADE = 'CX' " << "2,5";
        QTest::newRow("lookup without key") << QStringList{"Grupo="} << "" << " where ID_GRUPO is Null " << "4";
        QTest::newRow("flag ticked") << QStringList{"Ativo=S"} << "" << " where ST_ATIVO = 'S' " << "1,3,5";
        QTest::newRow("flag cleared") << QStringList{"Ativo=N"} << "" << " where ST_ATIVO = 'N' " << "2,4";
        // The expected condition puts the fixed filter first, with its leading "and" absorbed, and
        // joins the typed condition after it.
        QTest::newRow("fixed filter kept") << QStringList{"Nome=x"} << " and ST_ATIVO = 'S'"
                                           << " where ST_ATIVO = 'S' and UPPER(NM) like UPPER('x%') " << "5";
        QTest::newRow("two rows") << QStringList{"Nome=ab", "Quantidade=5|0"} << ""
                                  << " where UPPER(NM) like UPPER('ab%') and QT = 5 " << "1";
        // The typed quote is doubled inside the literal, so the statement stays valid and finds
        // "D'Ajuda Ferramentas".
        QTest::newRow("a quote is searched for") << QStringList{"Nome=d'a"} << "" << " where UPPER(NM) like UPPER('d''a%') " << "4";
        // With no field chosen, the condition 0=1 finds nothing, and the fixed filter is still
        // appended after it.
        QTest::newRow("no field chosen") << QStringList{} << "" << " where 0=1 " << "";
        QTest::newRow("no field, fixed filter") << QStringList{} << " and ST_ATIVO = 'S'" << " where 0=1  and ST_ATIVO = 'S'" << "";
    }
    void filtering()
    {
        QFETCH(QStringList, linhas);
        QFETCH(QString, mywhere);
        QFETCH(QString, condicao);
        QFETCH(QString, achados);
        // A new ds and a new dialog for each data row, so no filter carries over from the previous
        // row.
        prepara();
        auto f = pesquisa(mywhere);
        for (int i = 0; i < linhas.size(); ++i)
            preenche(f.get(), i + 1, linhas[i]);
        RecordingMessages msgs;
        // bttAplicarClick reports whether the statement was built and run.
        QVERIFY(f->bttAplicarClick());
        QVERIFY2(msgs.isEmpty() && erros.isEmpty(), qPrintable((msgs.texts() + erros).join("; ")));
        // The ordering is not carried over.
        QCOMPARE(ds->sql(), "select * from T_PESQ " + condicao);
        QCOMPARE(ids(), achados);
    }

    void rowEditorsByKind()
    {
        prepara();
        auto f = pesquisa();
        QCOMPARE(f->windowTitle(), QString("Pesquisar"));
        QStringList oferecidos;
        // Expected order follows the table's columns (ST_ATIVO precedes DTH, so Ativo comes before
        // Momento), followed by the lookups. Key, time and calculated fields are absent.
        for (int i = 0; i < f->cb1->count(); ++i)
            oferecidos << f->cb1->itemText(i);
        QCOMPARE(oferecidos, QStringList({"Nome", "Observação", "Quantidade", "Volumes", "Data", "Ativo", "Momento", "Grupo", "Estado",
                                          "Unidade"}));
        escolhe(f->cb1, "Volumes");
        auto* de = f->findChild<QLineEdit*>("ce1");
        auto* ate = f->findChild<QLineEdit*>("ce1b");
        QVERIFY(de && ate);
        // An integer range starts from 0 to 9999999.
        QCOMPARE(de->text(), QString("0"));
        QCOMPARE(ate->text(), QString("9999999"));
        // Pins the layout: row 1's editors start at y 39, and rows 2 and 3 sit at y 66 and 95.
        QCOMPARE(de->geometry(), QRect(276, 39, 107, 23));
        QCOMPARE(ate->x(), 410);
        QCOMPARE(f->findChild<QLabel*>("lb1")->text(), QString("à"));
        escolhe(f->cb2, "Quantidade");
        // A numeric(15,2) field starts at "0,00", with a decimal comma and two places.
        QCOMPARE(f->findChild<QLineEdit*>("ce2")->text(), QString("0,00"));
        QCOMPARE(f->findChild<QLineEdit*>("ce2")->y(), 66);
        escolhe(f->cb3, "Data");
        // Both date bounds default to the pinned clock's day (9 July 2031), shown day first, not
        // to the machine's date.
        QCOMPARE(f->findChild<QLineEdit*>("de3")->text(), QString("09/07/2031"));
        QCOMPARE(f->findChild<QLineEdit*>("de3b")->text(), QString("09/07/2031"));
        QCOMPARE(f->findChild<QLineEdit*>("de3")->y(), 95);
        // Another field in a row replaces the row's editors.
        escolhe(f->cb1, "Ativo");
        QVERIFY(!f->findChild<QLineEdit*>("ce1"));
        QVERIFY(!f->findChild<QLabel*>("lb1"));
        // The flag row starts ticked, so an untouched flag row filters on 'S'.
        QVERIFY(f->findChild<QCheckBox*>("ch1")->isChecked());
        escolhe(f->cb1, "Grupo");
        auto* lc = f->findChild<QComboBox*>("lc1");
        QVERIFY(lc);
        QCOMPARE(lc->count(), 2);
        // The lookup list holds both groups and starts with none chosen.
        QCOMPARE(lc->currentIndex(), -1);
        QCOMPARE(lc->maxVisibleItems(), 10);
        // The lookup row has a list of its own: the screen's list does not move.
        grupos->first();
        lc->setCurrentIndex(1);
        QCOMPARE(grupos->recNo(), 0);
    }

    void theSameFieldStaysInTheRowChosenLast()
    {
        prepara();
        auto f = pesquisa();
        escolhe(f->cb1, "Nome");
        QVERIFY(f->findChild<QLineEdit*>("me1"));
        escolhe(f->cb2, "Nome");
        // Picking a field already in another row clears that row and refills its list with all ten
        // captions.
        QCOMPARE(f->cb1->currentIndex(), -1);
        QCOMPARE(f->cb1->count(), 10); // refilled
        QVERIFY(!f->findChild<QLineEdit*>("me1"));
        QVERIFY(f->findChild<QLineEdit*>("me2"));
        // CampoDaLinha gives the field chosen in a row, or nullptr for an empty row.
        QCOMPARE(f->CampoDaLinha(1), nullptr);
        QCOMPARE(f->CampoDaLinha(2)->fieldName(), QString("NM"));
    }

    void aFieldOfAnotherKindIsRefused()
    {
        prepara();
        auto f = pesquisa();
        QCOMPARE(f->cb1->findText("Hora"), -1);
        QCOMPARE(f->cb1->findText("Dobro"), -1);
        // Should one reach a row all the same, the user is warned; it is not a system error.
        RecordingMessages msgs;
        // Hora is added by hand only to reach the path for a field the dialog has no editor for.
        f->cb1->addItem("Hora");
        escolhe(f->cb1, "Hora");
        QCOMPARE(msgs.texts(), QStringList({"Tipo de Campo não encontrado."}));
        QCOMPARE(msgs.last().icon, platform::widgets::Messages::Icon::Warning);
        QVERIFY(erros.isEmpty());
        QCOMPARE(f->CampoDaLinha(1), nullptr);
        // No line edit exists in the dialog at all, since the other two rows are still empty as
        // well.
        QVERIFY(f->findChildren<QLineEdit*>().isEmpty()); // the row has no editor
    }

    void aLookupAndItsKeyOfTheSameCaptionAreOneRow()
    {
        prepara();
        auto f = pesquisa();
        int vezes = 0;
        for (int i = 0; i < f->cb1->count(); ++i)
            vezes += f->cb1->itemText(i) == "Unidade";
        QCOMPARE(vezes, 1);
        escolhe(f->cb1, "Unidade");
        QVERIFY(f->findChild<QComboBox*>("lc1")); // the lookup's list of names
        // The row belongs to the lookup, while the filter case "any text key quoted" shows its
        // condition written on CD_UNIDADE.
        QCOMPARE(f->CampoDaLinha(1)->fieldName(), QString("UNIDADE_LK"));
    }

    // The statement is cut at its own clauses: words in a typed value or in a
    // literal of the select list do not count.
    void typedClauseWordsDoNotCutTheStatement()
    {
        // The select list holds a literal 'where', which must not be taken for the statement's own
        // where clause.
        prepara("select T_PESQ.*, 'where' as W from T_PESQ order by NM");
        auto f = pesquisa();
        preenche(f.get(), 1, "Nome=a where x order by");
        QVERIFY(f->bttAplicarClick());
        QVERIFY(erros.isEmpty());
        // The old order by and where 0=0 are removed, and the typed text stays whole inside the
        // quoted like pattern. The expected text keeps the doubled space.
        QCOMPARE(ds->sql(), QString("select T_PESQ.*, 'where' as W from T_PESQ  where UPPER(NM) like UPPER('a where x order by%') "));
        // No name begins with that text, so nothing is found.
        QCOMPARE(ids(), QString());
        // Sorting the filtered rows keeps the typed value whole.
        TfrmOrdena o(ds.get(), [this](const QString& m) { erros << m; });
        escolhe(o.cb1, "Nome");
        // MontaQuery appends its order by after the filter already in place.
        QVERIFY(o.MontaQuery());
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join("; ")));
        QCOMPARE(ds->sql(),
                 QString("select T_PESQ.*, 'where' as W from T_PESQ  where UPPER(NM) like UPPER('a where x order by%')  order by NM asc "));
        // A second filter replaces the first, not the select list.
        preenche(f.get(), 1, "Nome=ab");
        QVERIFY(f->bttAplicarClick());
        // The where and the order by are both replaced. Each rebuild leaves one more space before
        // where, and the expected text matches that exactly.
        QCOMPARE(ds->sql(), QString("select T_PESQ.*, 'where' as W from T_PESQ   where UPPER(NM) like UPPER('ab%') "));
        QCOMPARE(ids(), QString("1,2,3"));
        // Show all swaps the condition for where 0=0 and writes no ordering.
        f->bttMostrarTodosClick();
        QCOMPARE(ds->sql(), QString("select T_PESQ.*, 'where' as W from T_PESQ    where 0=0 "));
        QCOMPARE(ids(), QString("1,2,3,4,5"));
    }

    void valuesThatAreNotNumbersOrDatesAreRefused_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("mensagem");
        // The message quotes the value exactly as typed.
        QTest::newRow("letters in a number row") << "Quantidade=abc|0" << "'abc' não é um número válido";
        QTest::newRow("a day that does not exist") << "Data=31/02/2024|" << "'31/02/2024' não é uma data válida";
    }
    void valuesThatAreNotNumbersOrDatesAreRefused()
    {
        QFETCH(QString, linha);
        QFETCH(QString, mensagem);
        prepara();
        // Saved so the refusal can be shown to leave the statement untouched.
        const QString antes = ds->sql();
        auto f = pesquisa();
        preenche(f.get(), 1, linha);
        RecordingMessages msgs;
        // An invalid value makes bttAplicarClick return false and raise exactly one warning.
        QVERIFY(!f->bttAplicarClick());
        QCOMPARE(msgs.texts(), QStringList({mensagem}));
        // Nothing was run: the screen keeps its rows and its statement.
        QCOMPARE(ds->sql(), antes);
        QVERIFY(ds->isActive());
        QCOMPARE(ds->recordCount(), 5);
        // Pesquisar meets the same refusal and leaves the dialog without the Accepted result.
        f->bttPesquisarClick();
        QVERIFY(f->result() != QDialog::Accepted); // stays open to be corrected
    }

    void showAllKeepsTheFixedFilterWithoutOrdering()
    {
        // Starting from 0=1 the dataset is empty; show all must bring back the fixed filter's rows
        // all the same.
        prepara("select * from T_PESQ where 0=1 order by NM");
        auto f = pesquisa(" and ST_ATIVO = 'N'");
        f->bttMostrarTodosClick();
        QCOMPARE(ds->sql(), QString("select * from T_PESQ  where 0=0  and ST_ATIVO = 'N'"));
        QCOMPARE(ids(), QString("2,4"));
    }

    void combosFollowTheFieldsOffered()
    {
        // ID is never given a caption and is not offered, so this dataset offers one field only.
        ds = std::make_unique<DataSet>(*trans, "select ID, NM from T_PESQ where 0=0");
        ds->declareField("NM").setDisplayLabel("Nome");
        ds->open();
        auto f = pesquisa();
        QVERIFY(f->cb1->isEnabled());
        // Rows beyond the number of fields offered stay disabled.
        QVERIFY(!f->cb2->isEnabled());
        QVERIFY(!f->cb3->isEnabled());
        ds = std::make_unique<DataSet>(*trans, "select ID from T_PESQ where 0=0");
        ds->open();
        auto g = pesquisa();
        // With no field offered, even the first row is disabled.
        QVERIFY(!g->cb1->isEnabled());
    }

    void sorting_data()
    {
        QTest::addColumn<QStringList>("linhas"); // "Label" or "Label desc"
        QTest::addColumn<QString>("sql");
        QTest::newRow("second reversed") << QStringList{"Nome", "Quantidade desc"}
                                         << "select * from T_PESQ where 0=0  order by NM asc ,QT desc ";
        QTest::newRow("lookup by its key") << QStringList{"Grupo desc"} << "select * from T_PESQ where 0=0  order by ID_GRUPO desc ";
        // No row chosen leaves no order by, only a trailing space.
        QTest::newRow("nothing chosen: no ordering") << QStringList{} << "select * from T_PESQ where 0=0 ";
    }
    void sorting()
    {
        QFETCH(QStringList, linhas);
        QFETCH(QString, sql);
        prepara();
        erros.clear();
        TfrmOrdena f(ds.get(), [this](const QString& m) { erros << m; });
        QCOMPARE(f.windowTitle(), QString("Ordenar"));
        QComboBox* cbs[3] = {f.cb1, f.cb2, f.cb3};
        QCheckBox* cks[3] = {f.ckbOrdem1, f.ckbOrdem2, f.ckbOrdem3};
        for (int i = 0; i < linhas.size(); ++i) {
            escolhe(cbs[i], linhas[i].section(' ', 0, 0));
            // A ticked box sorts its row descending.
            cks[i]->setChecked(linhas[i].endsWith(" desc"));
        }
        QVERIFY(f.MontaQuery());
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join("; ")));
        QCOMPARE(ds->sql(), sql);
        QVERIFY(ds->isActive());
        QCOMPARE(ds->recordCount(), 5);
        // Only the first case sorts by name first; row 1's "ABC" comes before "Abraçadeira" and
        // "abrasivo" because its capital B sorts before a lowercase b.
        if (linhas.size() == 2) {
            ds->first();
            QCOMPARE(ds->fieldByName("ID").asInteger(), 1); // "ABC Parafusos": capitals sort first
        }
    }

    // A joined statement: ID_GRUPO is in both tables and the group's name is
    // renamed by its item; the filter and the ordering name them as the list does.
    void joinedAndRenamedColumns()
    {
        // The inner join drops row 4, which has no group, leaving four rows.
        const QString sql = "select p.ID, p.NM, g.NM_GRUPO as NM_G, g.ID_GRUPO from T_PESQ p"
                            " inner join T_GRUPO g on (g.ID_GRUPO = p.ID_GRUPO) where 0=0";
        ds = std::make_unique<DataSet>(*trans, sql);
        ds->declareField("NM").setDisplayLabel("Nome");
        ds->declareField("NM_G").setDisplayLabel("Nome do Grupo");
        ds->addLookupField("GRUPO_LK", "ID_GRUPO", grupos.get(), "ID_GRUPO", "NM_GRUPO").setDisplayLabel("Grupo");
        ds->open();
        auto f = pesquisa();
        preenche(f.get(), 1, "Nome do Grupo=ferr");
        preenche(f.get(), 2, "Grupo=Ferragens");
        RecordingMessages msgs;
        QVERIFY(f->bttAplicarClick());
        QVERIFY2(msgs.isEmpty() && erros.isEmpty(), qPrintable((msgs.texts() + erros).join("; ")));
        // The filter names the source columns as the select list does: g.NM_GRUPO for the alias
        // NM_G, and g.ID_GRUPO for the lookup's key.
        QVERIFY2(ds->sql().contains("UPPER(g.NM_GRUPO) like UPPER('ferr%')") && ds->sql().contains("g.ID_GRUPO = 1"),
                 qPrintable(ds->sql()));
        QCOMPARE(ids(), QString("1,3"));

        TfrmOrdena o(ds.get(), [this](const QString& m) { erros << m; });
        escolhe(o.cb1, "Grupo");
        o.ckbOrdem1->setChecked(true);
        escolhe(o.cb2, "Nome do Grupo");
        QVERIFY(o.MontaQuery());
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join("; ")));
        // The ordering uses the same qualified names as the filter, the key for the lookup and the
        // source column for the alias.
        QVERIFY2(ds->sql().endsWith(" order by g.ID_GRUPO desc ,g.NM_GRUPO asc "), qPrintable(ds->sql()));
        QCOMPARE(ds->recordCount(), 2);
    }

    void sortingTheSameFieldTwice()
    {
        prepara();
        // An empty callback is accepted, since no error is expected here.
        TfrmOrdena f(ds.get(), {});
        escolhe(f.cb1, "Nome");
        escolhe(f.cb3, "Nome");
        // As in the search dialog, the field leaves the row it was in first.
        QCOMPARE(f.cb1->currentIndex(), -1);
        QCOMPARE(f.cb3->currentText(), QString("Nome"));
    }

    void f8AndF9FromTheMainWindow()
    {
        prepara();
        TfrmMenuPrincipal w;
        DataSource src(ds.get());
        w.dsAtual = &src;
        w.MostraBotoesRegistro(true);
        w.bttPesquisa->setEnabled(true);
        w.bttOrdena->setEnabled(true);
        bool viu = false;
        // The dialog is modal, so this zero-delay timer runs inside its event loop: it fills the
        // dialog and clicks, which closes the dialog and lets ExecutaTecla return.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<TfrmPesquisa*>(QApplication::activeModalWidget());
            QVERIFY(f);
            viu = true;
            preenche(f, 1, "Nome=ab");
            f->bttPesquisar->click();
        });
        w.ExecutaTecla(Qt::Key_F8, Qt::NoModifier);
        QVERIFY(viu);
        QCOMPARE(ids(), QString("1,2,3"));
        // The status bar shows the count padded to six digits, grouped by a point.
        QCOMPARE(w.sbPainel[0]->text(), QString("Registros Encontrados: 000.003"));
        viu = false;
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<TfrmOrdena*>(QApplication::activeModalWidget());
            QVERIFY(f);
            viu = true;
            escolhe(f->cb1, "Quantidade");
            f->ckbOrdem1->setChecked(true);
            f->bttOrdena->click();
        });
        w.ExecutaTecla(Qt::Key_F9, Qt::NoModifier);
        QVERIFY(viu);
        ds->first();
        // Quantity descending puts row 3 (7) first.
        QCOMPARE(ds->fieldByName("ID").asInteger(), 3); // 7 first
        // Disabled, F8 opens nothing.
        w.bttPesquisa->setEnabled(false);
        // The key still counts as handled, yet no dialog opens; a dialog that opened would block
        // here, since no timer is left to close it.
        QVERIFY(w.ExecutaTecla(Qt::Key_F8, Qt::NoModifier));
        // Cleared so the window holds no pointer to the local DataSource once it goes.
        w.dsAtual = nullptr;
    }
};

// QTEST_MAIN builds the application the widgets need. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPesquisa)
#include "tst_pesquisa.moc"
