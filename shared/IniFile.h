// INI files with the behaviour of the system profile functions: section and key names compare
// case-insensitively, a missing key gives the caller's default, every write reaches the disk at
// once, keys come back in file order. Values are bytes (GBK stays untouched).
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TIniFile {
public:
    explicit TIniFile(QString path);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const QString& FileName() const { return FPath; }
    bool Exists() const;

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // A value that is not a whole decimal number (or hexadecimal with "0x" or "$") gives def.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    // Any integer but 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Key names of the section in file order.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Section names in file order.
    std::vector<std::string> ReadSections() const;

    // Each change is written to disk before returning; false when the file cannot be written.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);
    bool EraseSection(std::string_view section);
    bool DeleteKey(std::string_view section, std::string_view key);

    // Parses INI text without touching the disk (fuzzing and tests); returns its sections.
    static std::vector<std::string> ParseSections(std::string_view text);

private:
    struct TData;
    void Refresh() const;
    bool Save();

    QString FPath;
    std::unique_ptr<TData> FData;
};
