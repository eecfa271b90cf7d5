// User defaults on QSettings, written in a binary format that keeps each value's type.

#include "UserDefaults.h"

#include <QDataStream>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace {

// Keeps typed settings in a QSettings object whose registered format streams the whole key map
// through QDataStream, so a value's type travels with it. Writes turn a DefaultsValue into a
// QVariant, and reads turn it back. The typed getters all start from objectForKey, which asks the
// settings first and the in-memory defaults second. One shared slot holds the standard store,
// which is opened on first use and can be replaced or dropped.
bool readTyped(QIODevice& device, QSettings::SettingsMap& map) {
    QDataStream in(&device);
    in >> map;
    return in.status() == QDataStream::Ok;
}

bool writeTyped(QIODevice& device, const QSettings::SettingsMap& map) {
    QDataStream out(&device);
    out << map;
    return out.status() == QDataStream::Ok;
}

QSettings::Format typedFormat() {
    // The static makes registration happen once; each further call to registerFormat would add
    // another format.
    static const QSettings::Format format =
        QSettings::registerFormat("prefs", readTyped, writeTyped);
    return format;
}

std::string defaultStorePath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + "/.config/Kinloom";
    return (dir + "/Kinloom.prefs").toStdString();
}

// Returned by reference so that opening, replacing and dropping the standard store all act on the
// same pointer.
std::unique_ptr<UserDefaults>& standardSlot() {
    static std::unique_ptr<UserDefaults> slot;
    return slot;
}

// A kind added to DefaultsValue needs an overload here and a matching case in fromVariant, or it
// will not read back.
QVariant toVariant(const DefaultsValue& value) {
    struct Visitor {
        QVariant operator()(bool v) const { return QVariant(v); }
        QVariant operator()(long long v) const { return QVariant(qlonglong(v)); }
        QVariant operator()(double v) const { return QVariant(v); }
        QVariant operator()(const std::string& v) const {
            return QVariant(QString::fromStdString(v));
        }
        QVariant operator()(const std::vector<std::string>& v) const {
            QStringList list;
            for (const auto& s : v) list << QString::fromStdString(s);
            return QVariant(list);
        }
    };
    return std::visit(Visitor{}, value);
}

std::optional<DefaultsValue> fromVariant(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return static_cast<long long>(v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return v.toDouble();
        case QMetaType::QString:
            return v.toString().toStdString();
        case QMetaType::QStringList: {
            std::vector<std::string> out;
            for (const QString& s : v.toStringList()) out.push_back(s.toStdString());
            return out;
        }
        // A type outside DefaultsValue counts as no value, which lets objectForKey go on to the
        // registered default.
        default:
            return std::nullopt;
    }
}

}  // namespace

UserDefaults& UserDefaults::standardUserDefaults() {
    auto& slot = standardSlot();
    if (!slot) slot = std::make_unique<UserDefaults>(defaultStorePath());
    return *slot;
}

// The new store is built before the old one is destroyed, and the old one syncs as it goes.
// References obtained earlier from standardUserDefaults are invalid afterwards.
void UserDefaults::setStandardStorePath(const std::string& filePath) {
    standardSlot() = std::make_unique<UserDefaults>(filePath);
}

void UserDefaults::resetStandardUserDefaults() {
    standardSlot().reset();
}

UserDefaults::UserDefaults(const std::string& filePath)
    : settings_(std::make_unique<QSettings>(QString::fromStdString(filePath), typedFormat())) {}

// Defined here because the header only forward-declares QSettings, and deleting it needs the
// complete type.
UserDefaults::~UserDefaults() {
    settings_->sync();
}

void UserDefaults::registerDefaults(const std::map<std::string, DefaultsValue>& defaults) {
    // Merges into what is registered already: a repeated key takes the newer value, other keys
    // stay.
    for (const auto& [key, value] : defaults) registered_[key] = value;
}

std::optional<DefaultsValue> UserDefaults::objectForKey(const std::string& key) const {
    const QString k = QString::fromStdString(key);
    if (settings_->contains(k)) {
        if (auto v = fromVariant(settings_->value(k))) return v;
    }
    auto it = registered_.find(key);
    if (it != registered_.end()) return it->second;
    return std::nullopt;
}

// The kind is checked after the lookup, so a stored bool hides a registered text and the result is
// none.
std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return std::nullopt;
}

// Numbers count as true unless zero, so 2 gives true and 0.0 gives false; a text gives false, even
// "true".
bool UserDefaults::boolForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (!v) return false;
    if (auto b = std::get_if<bool>(&*v)) return *b;
    if (auto i = std::get_if<long long>(&*v)) return *i != 0;
    if (auto d = std::get_if<double>(&*v)) return *d != 0.0;
    return false;
}

long long UserDefaults::integerForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (!v) return 0;
    if (auto b = std::get_if<bool>(&*v)) return *b ? 1 : 0;
    if (auto i = std::get_if<long long>(&*v)) return *i;
    // The cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
    if (auto d = std::get_if<double>(&*v)) return static_cast<long long>(*d);
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (!v) return 0.0;
    if (auto d = std::get_if<double>(&*v)) return *d;
    // Bools and integers take integerForKey's rules, so true reads as 1.0; texts and lists come
    // out as 0.0.
    return static_cast<double>(integerForKey(key));
}

std::vector<std::string> UserDefaults::stringArrayForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (v && std::holds_alternative<std::vector<std::string>>(*v))
        return std::get<std::vector<std::string>>(*v);
    return {};
}

void UserDefaults::setObject(const std::string& key, const DefaultsValue& value) {
    settings_->setValue(QString::fromStdString(key), toVariant(value));
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    settings_->remove(QString::fromStdString(key));
}

bool UserDefaults::hasStoredValue(const std::string& key) const {
    return settings_->contains(QString::fromStdString(key));
}

bool UserDefaults::synchronize() {
    // QSettings delays its writes, so the status tells about them only after the sync.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

std::string UserDefaults::filePath() const {
    return settings_->fileName().toStdString();
}
