#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// What a request asks for, read from its method, path and body by pure
// functions (fuzzed), before anything acts on it.
namespace Remote {

enum class Endpoint {
    Page,
    State,
    Effects,
    Sequences,
    Presets,
    Preset,
    Memory,
    Layout,
    Refresh,
    Effect,
    SequenceRun,
    SequenceStop,
    Cube,
    Events,
};

struct Route
{
    Endpoint endpoint = Endpoint::Page;
    // Preset and Memory: 1..8.
    int number = 0;
    // Layout: its caption ("3x3+1x1", "3x3 HiRes", "1x1+3x3").
    QString name;
    // An action: POST with a JSON body.
    bool action() const;
};

struct Refusal
{
    int status = 0;
    QByteArray reason;
    // 405: the methods the path takes.
    QByteArray allow;
};

// The endpoint of `method` and `path` (the target without its query,
// percent-encoded as sent), or why not: 404, 405, or 400 for a number out
// of range or a layout that does not exist.
std::optional<Route> ParseRoute(QByteArrayView method, QByteArrayView path, Refusal *refusal);

// Content-Type "application/json", with parameters or without.
bool IsJsonType(QByteArrayView contentType);

// The fields each action's body may hold.
QStringList AllowedFields(Endpoint endpoint);

// The body of an action: an object of known fields (an empty body is an
// empty object), or why not (400).
std::optional<QJsonObject> ParseBody(QByteArrayView body, const QStringList &allowed,
                                     Refusal *refusal);

// A name of a file inside one directory: not empty, no path, not "..", no
// control character, at most 255 bytes. Else why not.
bool IsPlainName(const QString &name, QByteArray *reason = nullptr);

// The captions of the fixed layouts, and the recalls of a layout by its
// caption (any case; "3x3-HiRes" for "3x3 HiRes").
QStringList LayoutNames();
QString LayoutCaption(const QString &name);

// The cube commands a /cube body asks for, with the encoders of the cube
// window, or why not (400).
std::optional<QByteArrayList> ParseCubeCall(const QJsonObject &body, Refusal *refusal);
// The names of the cube commands.
QStringList CubeCommandNames();

} // namespace Remote
