/*
 * Keeps an INI file in memory as a list of text lines and edits it in place. reload reads the
 * whole file once, noting its line ending and splitting it into lines. Every lookup then scans
 * those lines from the top: findSection finds the header, sectionEnd finds the next header or the
 * end of the list, and findKey finds a key line between them. Each write, delete or erase changes
 * the list and at once calls save, which rewrites the whole file. Lines the parser does not
 * recognise are never touched, because only the matched line is replaced, inserted or removed.
 */
#include "IniFile.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace platform {

namespace {

// A header is any trimmed line that starts with '[' and contains a ']'. Text after the first ']'
// is ignored, so "[Geral] ; x" names "Geral". The name is filled only when a pointer is given.
bool isSectionHeader(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Blank lines count as comments, so key scans skip them. Only ';' marks a comment.
bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char(';'));
}

// Splits "key = value"; returns false for a line without '='.
bool splitKey(const QString& line, QString& key, QString& value)
{
    // The split is at the first '=', so "a=b=c" gives the key "a" and the value "b=c".
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

QString unquote(const QString& v)
{
    // One pair is removed only when both ends hold the same quote mark. "\"x'" and a lone "\"" are
    // returned unchanged.
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                          || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniFile::IniFile(const QString& fileName) : fileName_(fileName)
{
    reload();
}

void IniFile::reload()
{
    lines_.clear();
#ifdef Q_OS_WIN
    // The platform's line ending is the default, kept for a missing file or one without any
    // newline.
    eol_ = QStringLiteral("\r\n");
#else
    eol_ = QStringLiteral("\n");
#endif
    QFile f(fileName_);
    // A missing or unreadable file leaves lines_ empty, so reads return their defaults and the
    // first write creates the file.
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = f.readAll();
    // CRLF is tested first because every CRLF file also contains '\n'.
    if (data.contains("\r\n"))
        eol_ = QStringLiteral("\r\n");
    else if (data.contains('\n'))
        eol_ = QStringLiteral("\n");
    // Each byte becomes one Latin-1 character, and save converts back with toLatin1.
    QString text = QString::fromLatin1(data);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList ls = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last piece. Dropping it keeps each save from adding a blank
    // line: "a\nb\n" gives the lines "a" and "b" and is written back as "a\nb\n".
    if (!ls.isEmpty() && ls.last().isEmpty())
        ls.removeLast();
    lines_.assign(ls.begin(), ls.end());
}

int IniFile::findSection(const QString& section) const
{
    // The first matching header wins, so a repeated section further down is neither read nor
    // written.
    for (size_t i = 0; i < lines_.size(); ++i) {
        QString name;
        if (isSectionHeader(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int IniFile::sectionEnd(int header) const
{
    // The result is one past the section's last line: the next header's index, or lines_.size()
    // for the last section.
    size_t i = size_t(header) + 1;
    while (i < lines_.size() && !isSectionHeader(lines_[i]))
        ++i;
    return int(i);
}

int IniFile::findKey(int header, const QString& key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        QString k, v;
        // Comment lines are tested first so that "; a=b" is not taken as the key "; a".
        if (!isComment(lines_[size_t(i)]) && splitKey(lines_[size_t(i)], k, v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int h = findSection(section);
    if (h < 0)
        return defaultValue;
    const int k = findKey(h, key);
    if (k < 0)
        return defaultValue;
    QString name, value;
    splitKey(lines_[size_t(k)], name, value);
    return unquote(value);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString v = readString(section, key);
    bool ok = false;
    // A missing key reads as "" and fails toInt, so the default is returned. "0x1F" gives 31, and
    // "12abc" gives the default.
    const int n = v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? v.mid(2).toInt(&ok, 16) : v.toInt(&ok);
    return ok ? n : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Any nonzero integer is true. Text such as "yes" is not an integer, so defaultValue is
    // returned.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const int h = findSection(section);
    return h >= 0 && findKey(h, key) >= 0;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const QString& l : lines_) {
        QString name;
        if (isSectionHeader(l, &name))
            out << name;
    }
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const int h = findSection(section);
    if (h < 0)
        return out;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        QString k, v;
        if (!isComment(lines_[size_t(i)]) && splitKey(lines_[size_t(i)], k, v))
            out << k;
    }
    return out;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // The value is written as given, without quotes, and readString trims it when reading it back.
    const QString line = key + QLatin1Char('=') + value;
    int h = findSection(section);
    if (h < 0) {
        // A blank line separates a new section from earlier content, unless the file already ends
        // in one.
        if (!lines_.empty() && !lines_.back().trimmed().isEmpty())
            lines_.push_back(QString());
        lines_.push_back(QLatin1Char('[') + section + QLatin1Char(']'));
        lines_.push_back(line);
    } else {
        const int k = findKey(h, key);
        if (k >= 0) {
            // An existing key keeps its position, and its line takes the key spelling passed here.
            lines_[size_t(k)] = line;
        } else {
            // After the last non-blank line of the section.
            int at = sectionEnd(h);
            // Blank lines closing the section stay below the new key, so the gap before the next
            // header is kept.
            while (at > h + 1 && lines_[size_t(at - 1)].trimmed().isEmpty())
                --at;
            lines_.insert(lines_.begin() + at, line);
        }
    }
    save();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    const int h = findSection(section);
    if (h < 0)
        return;
    const int k = findKey(h, key);
    if (k < 0)
        return;
    lines_.erase(lines_.begin() + k);
    save();
}

void IniFile::eraseSection(const QString& section)
{
    const int h = findSection(section);
    if (h < 0)
        return;
    // Everything from the header up to the next header goes, including that section's comments and
    // blank lines.
    lines_.erase(lines_.begin() + h, lines_.begin() + sectionEnd(h));
    save();
}

void IniFile::save() const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile f(fileName_);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(("cannot write " + fileName_).toStdString());
    QString text;
    for (const QString& l : lines_)
        text += l + eol_;
    f.write(text.toLatin1());
    if (!f.commit())
        throw std::runtime_error(("cannot write " + fileName_).toStdString());
}

} // namespace platform
