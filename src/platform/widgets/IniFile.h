#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// An INI file with the semantics of the Windows profile routines: section and key
// names compared without case, values trimmed and stripped of one pair of
// surrounding quotes, a missing file read as empty. Every write goes to disk at
// once and keeps the rest of the file as it was (other keys, comments, order).
// Files are read and written in ISO 8859-1, as Windows installations write them;
// the line ending of an existing file is kept (new files get the platform's).
class IniFile {
public:
    explicit IniFile(const QString& fileName);

    const QString& fileName() const { return fileName_; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    int readInteger(const QString& section, const QString& key, int defaultValue = 0) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue = false) const;
    bool valueExists(const QString& section, const QString& key) const;
    bool sectionExists(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Throws std::runtime_error when the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

    // Re-reads the file (another program may have changed it).
    void reload();

private:
    void save() const;
    // Index of the section header line, or -1.
    int findSection(const QString& section) const;
    // Index of the key line inside the section starting at header, or -1.
    int findKey(int header, const QString& key) const;
    int sectionEnd(int header) const;

    QString fileName_;
    std::vector<QString> lines_;
    QString eol_;
};

} // namespace platform
