#pragma once
// Per-user settings store with registered defaults.
//
// Values keep their kind on disk (a bool stays a bool), so a key that holds a value of another
// kind can be told apart and read as absent or false. Registered defaults live in memory only:
// they answer while the store has no value of its own and are never written.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QSettings;

using DefaultsValue = std::variant<bool, long long, double, std::string, std::vector<std::string>>;

class UserDefaults {
public:
    // The application's store, in the user's configuration folder.
    static UserDefaults& standardUserDefaults();
    // Replaces the standard store by one kept in the given file (tests use a temporary folder).
    // Registered defaults are dropped with the old store.
    static void setStandardStorePath(const std::string& filePath);
    // Writes and drops the standard store; the next use opens the user's own again.
    static void resetStandardUserDefaults();

    explicit UserDefaults(const std::string& filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    void registerDefaults(const std::map<std::string, DefaultsValue>& defaults);

    // The stored value, else the registered default, else none.
    std::optional<DefaultsValue> objectForKey(const std::string& key) const;
    // A value of another kind reads as absent (texts), false (bool) or 0 (numbers).
    std::optional<std::string> stringForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    long long integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::vector<std::string> stringArrayForKey(const std::string& key) const;

    void setObject(const std::string& key, const DefaultsValue& value);
    void setBool(const std::string& key, bool value) { setObject(key, value); }
    void setInteger(const std::string& key, long long value) { setObject(key, value); }
    void setString(const std::string& key, const std::string& value) { setObject(key, value); }
    void removeObjectForKey(const std::string& key);
    // Whether the store itself holds a value (registered defaults do not count).
    bool hasStoredValue(const std::string& key) const;

    // Writes pending changes to disk; also done when the store is destroyed.
    bool synchronize();
    std::string filePath() const;

private:
    std::unique_ptr<QSettings> settings_;
    std::map<std::string, DefaultsValue> registered_;
};
