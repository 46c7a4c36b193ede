/*
 * Tests IniFile against files written into a temporary directory that lasts as long as the test
 * object. write replaces t.ini with the given bytes and returns its path, and read returns a
 * file's bytes for byte-exact comparison. Reading covers names without case, trimming, quote
 * removal, Latin-1 bytes, defaults and ';' comments. Writing checks that untouched lines keep
 * their order, new keys go at the end of their section, new sections go at the end of the file,
 * and a file is created on first write.
 */
#include "platform/widgets/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::IniFile;

class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Truncating makes every row start from exactly the content given.
    QString write(const QByteArray& content)
    {
        const QString path = dir.filePath("t.ini");
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path;
    }
    QByteArray read(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void reading_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << "IniServidor" << "nomearquivo" << "\\\\servidor\\dados\\Conexao.ini";
        QTest::newRow("names without case") << "INISERVIDOR" << "NomeArquivo" << "\\\\servidor\\dados\\Conexao.ini";
        QTest::newRow("trimmed") << "Database" << "servidor" << "srv01";
        QTest::newRow("quotes removed") << "Database" << "path" << "C:\\Dados\\";
        // The value is stored in the file as Latin-1 bytes and must read back as the Unicode text.
        QTest::newRow("latin-1 value") << "Database" << "name" << QString::fromUtf8("ESTOQUE_SÃO_PAULO.FDB");
        QTest::newRow("empty value") << "Database" << "vazio" << "";
        QTest::newRow("missing key") << "Database" << "nada" << "padrao";
        QTest::newRow("missing section") << "Outra" << "servidor" << "padrao";
        QTest::newRow("commented key") << "Database" << "comentada" << "padrao";
    }
    void reading()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Lines end in CRLF. "servidor" has spaces around its key and value, "path" is in double
        // quotes, and ";comentada=1" is a comment, not a key.
        const QString path = write("; comment\r\n[IniServidor]\r\nnomearquivo=\\\\servidor\\dados\\Conexao.ini\r\n\r\n"
                                   "[Database]\r\n  servidor =  srv01  \r\npath=\"C:\\Dados\\\"\r\nname=ESTOQUE_S\xC3O_PAULO.FDB\r\n"
                                   "vazio=\r\n;comentada=1\r\n");
        IniFile ini(path);
        QCOMPARE(ini.readString(section, key, "padrao"), expected);
    }

    void writingKeepsTheRest()
    {
        const QString path = write("; cabecalho\r\n[Database]\r\nservidor=\r\npath=C:\\Dados\\\r\n\r\n[Ficha]\r\nTop=10\r\n");
        IniFile ini(path);
        // The existing key is matched without case, and its line is rewritten with the name as
        // passed, "SERVIDOR".
        ini.writeString("database", "SERVIDOR", "srv02");
        // A new key goes after the last key of its section, before the blank line.
        ini.writeString("Database", "name", "NOVO.FDB");
        // A new section goes at the end after a blank line, with its value written as Latin-1
        // bytes.
        ini.writeString("Nova", "chave", QString::fromUtf8("ação"));
        ini.writeInteger("Ficha", "Left", 5);
        QCOMPARE(read(path), QByteArray("; cabecalho\r\n[Database]\r\nSERVIDOR=srv02\r\npath=C:\\Dados\\\r\nname=NOVO.FDB\r\n\r\n"
                                        "[Ficha]\r\nTop=10\r\nLeft=5\r\n\r\n[Nova]\r\nchave=a\xE7\xE3o\r\n"));
        // A fresh IniFile on the same path reads back the file's bytes from disk.
        IniFile again(path);
        QCOMPARE(again.readString("nova", "CHAVE"), QString::fromUtf8("ação"));
        QCOMPARE(again.readInteger("Ficha", "Top"), 10);
        // keys keep file order and the spelling found in the file.
        QCOMPARE(again.keys("Database"), QStringList({"SERVIDOR", "path", "name"}));
        again.deleteKey("Database", "path");
        again.eraseSection("Ficha");
        QCOMPARE(again.sections(), QStringList({"Database", "Nova"}));
        QVERIFY(!again.valueExists("Database", "path"));
    }

    void newFileAndUnwritableFile()
    {
        const QString path = dir.filePath("novo.ini");
        // A missing file reads as empty, so the default is returned.
        IniFile ini(path);
        QCOMPARE(ini.readString("A", "b", "x"), QString("x"));
        ini.writeString("A", "b", "1");
        QVERIFY(QFile::exists(path));
        QCOMPARE(IniFile(path).readInteger("a", "B"), 1);
        // Construction on a path inside missing folders succeeds; only the write throws
        // std::runtime_error.
        IniFile bad(dir.filePath("sem/pasta/x.ini"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, bad.writeString("A", "b", "1"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
