/*
 * Checks remote requests and turns them into typed values, without carrying anything out.
 * ParseRoute() maps method and path to a Route, AllowedFields() and ParseBody() limit the JSON to
 * fields the endpoint knows, and ParseCubeCall() turns a cube body into the byte arrays its
 * command needs. Failures travel as an empty optional, with status and reason in the caller's
 * Refusal. The cube commands are mostly table-driven, and a CubeReader gathers their fields and
 * remembers the first mistake.
 */
#include "remote/apirequest.h"

#include "core/display/cubeprotocol.h"
#include "core/presets/presettable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>

namespace Remote {

namespace {

// A null refusal is allowed and means that the caller does not want the reason. The whole struct
// is assigned, so nothing of an earlier refusal remains.
bool Fail(Refusal *refusal, int status, const QByteArray &reason, const QByteArray &allow = {})
{
    if (refusal)
        *refusal = {status, reason, allow};
    return false;
}

// "7" -> 7 for one digit 1..8; else nullopt.
std::optional<int> OneToEight(QByteArrayView text)
{
    // The length is tested first: it refuses "12" and keeps text[0] from being read on an empty
    // text.
    if (text.size() != 1 || text[0] < '1' || text[0] > '8')
        return std::nullopt;
    return text[0] - '0';
}

} // namespace

// The endpoints listed are the ones ParseRoute() serves by GET. Anything else counts as an action,
// so a new endpoint is treated as one until it is listed here.
bool Route::action() const
{
    switch (endpoint) {
    case Endpoint::Page:
    case Endpoint::State:
    case Endpoint::Effects:
    case Endpoint::Sequences:
    case Endpoint::Presets:
    case Endpoint::Events:
        return false;
    default:
        return true;
    }
}

QStringList LayoutNames()
{
    QStringList names;
    for (const Presets::FixedLayout &layout : Presets::FixedLayouts)
        names << QString::fromLatin1(layout.caption);
    return names;
}

// Hyphens stand for spaces and case is ignored, so "a-b" finds a caption "A B". The result is the
// table's own spelling; an empty string means no match.
QString LayoutCaption(const QString &name)
{
    QString wanted = name;
    wanted.replace(QLatin1Char('-'), QLatin1Char(' '));
    for (const QString &caption : LayoutNames()) {
        if (caption.compare(wanted, Qt::CaseInsensitive) == 0)
            return caption;
    }
    return {};
}

// Paths are compared whole and case-sensitively, so a trailing slash, as in /api/v1/state/, leads
// to 404. The method is checked after the path is known, which is why an unknown path gives 404
// for any method and a known one 405.
std::optional<Route> ParseRoute(QByteArrayView method, QByteArrayView path, Refusal *refusal)
{
    // The allowed method goes into the refusal twice: in the sentence for the reader, and by
    // itself in the allow field.
    const auto wrongMethod = [&](const char *allow) {
        Fail(refusal, 405, QByteArray("This path takes ") + allow + '.', allow);
        return std::nullopt;
    };
    const auto get = [&](Endpoint e) -> std::optional<Route> {
        if (method != "GET")
            return wrongMethod("GET");
        return Route{e, 0, {}};
    };
    const auto post = [&](Route r) -> std::optional<Route> {
        if (method != "POST")
            return wrongMethod("POST");
        return r;
    };
    if (path == "/")
        return get(Endpoint::Page);
    const QByteArrayView api("/api/v1/");
    if (!path.startsWith(api)) {
        Fail(refusal, 404, "There is nothing at this path.");
        return std::nullopt;
    }
    const QByteArrayView rest = path.sliced(api.size());
    if (rest == "state")
        return get(Endpoint::State);
    if (rest == "effects")
        return get(Endpoint::Effects);
    if (rest == "sequences")
        return get(Endpoint::Sequences);
    if (rest == "presets")
        return get(Endpoint::Presets);
    if (rest == "events")
        return get(Endpoint::Events);
    if (rest == "refresh")
        return post({Endpoint::Refresh, 0, {}});
    if (rest == "effect")
        return post({Endpoint::Effect, 0, {}});
    if (rest == "sequence/run")
        return post({Endpoint::SequenceRun, 0, {}});
    if (rest == "sequence/stop")
        return post({Endpoint::SequenceStop, 0, {}});
    if (rest == "cube")
        return post({Endpoint::Cube, 0, {}});
    for (const auto &[prefix, endpoint, what] :
         {std::tuple{QByteArrayView("preset/"), Endpoint::Preset, "A preset"},
          std::tuple{QByteArrayView("memory/"), Endpoint::Memory, "A memory"}}) {
        if (rest.startsWith(prefix)) {
            // "preset/7" gives 7, while "preset/12" and "preset/" are refused with 400. This comes
            // before the method check, so a bad number is reported even on a GET.
            const std::optional<int> n = OneToEight(rest.sliced(prefix.size()));
            if (!n) {
                Fail(refusal, 400, QByteArray(what) + " is numbered 1 to 8.");
                return std::nullopt;
            }
            return post({endpoint, *n, {}});
        }
    }
    if (rest.startsWith("layout/")) {
        // The 7 is the length of "layout/". Only this part is percent-decoded, so "a%20b" reaches
        // the same caption as "a-b".
        const QString name = QUrl::fromPercentEncoding(rest.sliced(7).toByteArray());
        const QString caption = LayoutCaption(name);
        if (caption.isEmpty()) {
            Fail(refusal, 400,
                 "The layouts are " + LayoutNames().join(QStringLiteral(", ")).toUtf8() + '.');
            return std::nullopt;
        }
        return post({Endpoint::Layout, 0, caption});
    }
    Fail(refusal, 404, "There is nothing at this path.");
    return std::nullopt;
}

bool IsJsonType(QByteArrayView contentType)
{
    // Parameters are cut off before comparing, so "Application/JSON; charset=utf-8" passes. An
    // empty type does not.
    const qsizetype semicolon = contentType.indexOf(';');
    const QByteArray type
        = (semicolon < 0 ? contentType : contentType.first(semicolon)).trimmed().toByteArray();
    return type.toLower() == "application/json";
}

QStringList AllowedFields(Endpoint endpoint)
{
    switch (endpoint) {
    case Endpoint::Effect:
        return {QStringLiteral("name")};
    case Endpoint::SequenceRun:
        return {QStringLiteral("name")};
    case Endpoint::Cube:
        // This is the union of the fields of all cube commands. Which of them a given command
        // takes is checked later by CubeReader::only(), so a field for a new command has to be
        // added in both places.
        return {QStringLiteral("command"), QStringLiteral("cube"),      QStringLiteral("all"),
                QStringLiteral("value"),   QStringLiteral("parameter"), QStringLiteral("direction"),
                QStringLiteral("step"),    QStringLiteral("colours"),   QStringLiteral("colour"),
                QStringLiteral("point"),   QStringLiteral("rows"),      QStringLiteral("columns")};
    default:
        // An empty list means that the call takes no fields; a blank body or an empty object still
        // passes ParseBody().
        return {};
    }
}

std::optional<QJsonObject> ParseBody(QByteArrayView body, const QStringList &allowed,
                                     Refusal *refusal)
{
    // A blank body counts as an object without fields, so calls that need none can be sent without
    // a body. A missing required field is not noticed here; that is left to whoever reads the
    // object.
    if (body.trimmed().isEmpty())
        return QJsonObject();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        Fail(refusal, 400,
             QStringLiteral("The body is no JSON: %1 at byte %2.")
                 .arg(error.errorString())
                 .arg(error.offset)
                 .toUtf8());
        return std::nullopt;
    }
    if (!document.isObject()) {
        Fail(refusal, 400, "The body is a JSON object.");
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Unknown fields are refused rather than ignored, so that a misspelt name gives an error
        // instead of a call that quietly lacks a value.
        if (!allowed.contains(it.key())) {
            const QString known = allowed.isEmpty() ? QStringLiteral("this call takes none")
                                                    : QStringLiteral("this call takes ")
                                                          + allowed.join(QStringLiteral(", "));
            Fail(refusal, 400,
                 QStringLiteral("Unknown field \"%1\": %2.").arg(it.key(), known).toUtf8());
            return std::nullopt;
        }
    }
    return object;
}

// The checks run in order and the first that fails supplies the reason, which may be null when the
// caller wants just the answer.
bool IsPlainName(const QString &name, QByteArray *reason)
{
    const auto no = [reason](const char *why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (name.isEmpty())
        return no("The name is empty.");
    // The limit counts UTF-8 bytes, not characters: 200 letters of two bytes each make 400 and are
    // refused.
    if (name.toUtf8().size() > 255)
        return no("The name is over 255 bytes.");
    // Half of a surrogate pair cannot be written as UTF-8 and comes back as a replacement
    // character, so such a name differs after the round trip.
    if (QString::fromUtf8(name.toUtf8()) != name)
        return no("The name is not valid text.");
    // Both separators are refused on every platform, so the same name is judged alike on Linux and
    // Windows.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return no("The name is a file name alone, without a path.");
    // Only ".." itself climbs out; "a..b.mur" is an ordinary name.
    if (name == QLatin1String(".."))
        return no("The name may not be \"..\".");
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return no("The name holds a control character.");
    }
    return true;
}

// --- Cube commands ---------------------------------------------------------

namespace {

// Reads the fields of one cube command. A reader that fails records it and returns a filler value,
// so the calling code can run straight on; the values may be used only after failed has been found
// false. It holds a reference to the body, which must outlive it.
struct CubeReader
{
    const QJsonObject &body;
    Refusal *refusal;
    bool failed = false;

    void fail(const QString &why)
    {
        // The first mistake is the one reported; later ones, which may just follow from it, do not
        // overwrite it.
        if (!failed)
            Fail(refusal, 400, why.toUtf8());
        failed = true;
    }

    // The item of `table` whose label is the field's text (any case).
    int item(const QString &field, Cube::Table table)
    {
        const QJsonValue value = body.value(field);
        // Labels and table run in parallel, so the index of a label is also the index of its item.
        const QStringList labels = Cube::Labels(table);
        if (value.isString()) {
            for (int i = 0; i < int(labels.size()); ++i) {
                // Items with an empty code cannot be chosen and are left out of the message below
                // too. They still count in the index, which therefore fits the full table that the
                // encoder uses.
                if (!QByteArray(table[std::size_t(i)].code).isEmpty()
                    && labels[i].compare(value.toString(), Qt::CaseInsensitive) == 0)
                    return i;
            }
        }
        QStringList shown;
        for (int i = 0; i < int(labels.size()); ++i) {
            if (!QByteArray(table[std::size_t(i)].code).isEmpty())
                shown << QLatin1Char('"') + labels[i] + QLatin1Char('"');
        }
        fail(QStringLiteral("\"%1\" is one of %2.").arg(field, shown.join(QStringLiteral(", "))));
        return -1;
    }

    // "up" or "down".
    Cube::Adjustment adjustment()
    {
        // A missing field or one that is not text reads as an empty string, and so fails like a
        // wrong word.
        const QString d = body.value(QStringLiteral("direction")).toString().toLower();
        if (d == QLatin1String("up"))
            return Cube::Adjustment::Up;
        if (d != QLatin1String("down"))
            fail(QStringLiteral("\"direction\" is \"up\" or \"down\"."));
        return Cube::Adjustment::Down;
    }

    // Reads the same field as adjustment() but accepts four ways; which of the two applies depends
    // on the command.
    Cube::Direction direction()
    {
        const QString d = body.value(QStringLiteral("direction")).toString().toLower();
        if (d == QLatin1String("up"))
            return Cube::Direction::Up;
        if (d == QLatin1String("down"))
            return Cube::Direction::Down;
        if (d == QLatin1String("left"))
            return Cube::Direction::Left;
        if (d != QLatin1String("right"))
            fail(QStringLiteral("\"direction\" is \"up\", \"down\", \"left\" or \"right\"."));
        return Cube::Direction::Right;
    }

    // "1".."10", "FULL", or the numbers 1..10.
    int step()
    {
        const QJsonValue v = body.value(QStringLiteral("step"));
        if (v.isDouble()) {
            const double d = v.toDouble();
            // The range is tested before the conversion, because converting a double that int
            // cannot hold is undefined. A number n stands for index n - 1, so 7 gives 6; this
            // relies on the table beginning with 1 to 10 in order. 7.5 is refused.
            if (d >= 1 && d <= 10 && d == double(int(d)))
                return int(d) - 1;
            fail(QStringLiteral("\"step\" is 1 to 10, or \"FULL\"."));
            return -1;
        }
        return item(QStringLiteral("step"), Cube::Steps());
    }

    Cube::Colours colours()
    {
        const QJsonValue v = body.value(QStringLiteral("colours"));
        Cube::Colours colours;
        // Leaving the field out means all three colours. An explicit null is not undefined, so it
        // is refused as not being a list.
        if (v.isUndefined())
            return Cube::Colour::Red | Cube::Colour::Green | Cube::Colour::Blue;
        if (!v.isArray()) {
            fail(QStringLiteral("\"colours\" is a list of \"red\", \"green\", \"blue\"."));
            return colours;
        }
        for (const QJsonValue &c : v.toArray()) {
            const std::optional<Cube::Colour> one = colour(c);
            if (!one) {
                fail(QStringLiteral("\"colours\" is a list of \"red\", \"green\", \"blue\"."));
                return colours;
            }
            colours |= *one;
        }
        return colours;
    }

    // Static and silent: it reports no failure itself, so each caller can word the message for its
    // own field. Anything but text gives nullopt.
    static std::optional<Cube::Colour> colour(const QJsonValue &v)
    {
        const QString c = v.toString().toLower();
        if (c == QLatin1String("red"))
            return Cube::Colour::Red;
        if (c == QLatin1String("green"))
            return Cube::Colour::Green;
        if (c == QLatin1String("blue"))
            return Cube::Colour::Blue;
        return std::nullopt;
    }

    // A whole number in 0..top.
    int number(const QString &field, int top)
    {
        const QJsonValue v = body.value(field);
        // The default of -1 makes a missing field fail the range test. 4.0 is accepted as 4, while
        // 4.5 and the text "4" are refused.
        const double d = v.toDouble(-1);
        if (!v.isDouble() || d < 0 || d > top || d != double(int(d))) {
            fail(QStringLiteral("\"%1\" is a whole number from 0 to %2.").arg(field).arg(top));
            return 0;
        }
        return int(d);
    }

    // Fields beyond the command's own are a mistake of the caller's.
    void only(const QStringList &fields)
    {
        // "command" is in each body and is therefore let through without being listed.
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (it.key() != QLatin1String("command") && !fields.contains(it.key())) {
                fail(QStringLiteral("The command \"%1\" takes no \"%2\".")
                         .arg(body.value(QStringLiteral("command")).toString(), it.key()));
                return;
            }
        }
    }

    // "cube": 0..99, or "all": true.
    QString address()
    {
        const bool hasCube = body.contains(QStringLiteral("cube"));
        const QJsonValue all = body.value(QStringLiteral("all"));
        // Exactly one of the two must be given. The first test catches both and neither, since the
        // two sides are then equal; the second refuses an "all" that is no boolean. "cube"
        // together with "all": false is accepted.
        if (hasCube == (all.isBool() && all.toBool()) || (!all.isUndefined() && !all.isBool())) {
            fail(QStringLiteral("Give \"cube\" (0 to 99) or \"all\": true."));
            return {};
        }
        if (!hasCube)
            return Cube::Address(true, {});
        // A number out of range has already been recorded as a failure and reads as 0 here, so the
        // address built from it is not used.
        return Cube::Address(false, QString::number(number(QStringLiteral("cube"), 99)));
    }
};

using Choice = QByteArray (*)(const QString &, int);
using Adjust = QByteArray (*)(const QString &, int, Cube::Adjustment, int);

// A command that picks one item from a table. The table is a function, called when the command is
// matched.
struct ChoiceCommand
{
    const char *name;
    Choice encode;
    Cube::Table (*table)();
};

// A row here is enough for a new command of this kind: both ParseCubeCall() and CubeCommandNames()
// walk the array.
const ChoiceCommand ChoiceCommands[] = {
    {"input", &Cube::InputSelect, &Cube::Inputs},
    {"standard", &Cube::VideoStandard, &Cube::Standards},
    {"user-memory", &Cube::UserMemory, &Cube::UserMemories},
    {"mode", &Cube::Mode, &Cube::Modes},
    {"light-correction", &Cube::LightCorrection, &Cube::LightCorrections},
    {"combination", &Cube::Combination, &Cube::Combinations},
    {"color-mode", &Cube::ColorMode, &Cube::ColorModes},
    {"color", &Cube::ColorOnOff, &Cube::ColorSwitches},
    {"video-mute", &Cube::VideoMute, &Cube::VideoMutes},
    {"osd", &Cube::OsdDisplay, &Cube::OsdDisplays},
};

// Like ChoiceCommand, but the item chosen is a parameter that is moved up or down by a step.
struct AdjustCommand
{
    const char *name;
    Adjust encode;
    Cube::Table (*table)();
};

const AdjustCommand AdjustCommands[] = {
    {"main", &Cube::MainAdjust, &Cube::MainParameters},
    {"horizontal", &Cube::HorizontalAdjust, &Cube::HorizontalParameters},
    {"vertical", &Cube::VerticalAdjust, &Cube::VerticalParameters},
    {"abl", &Cube::AblAdjust, &Cube::AblParameters},
};

} // namespace

QStringList CubeCommandNames()
{
    // These three names and the four at the end are written by hand and must agree with the
    // branches of ParseCubeCall(); the ones between come from the tables.
    QStringList names{QStringLiteral("power-on"), QStringLiteral("power-off"),
                      QStringLiteral("osd-off")};
    for (const ChoiceCommand &c : ChoiceCommands)
        names << QString::fromLatin1(c.name);
    for (const AdjustCommand &c : AdjustCommands)
        names << QString::fromLatin1(c.name);
    names << QStringLiteral("rgb") << QStringLiteral("convergence") << QStringLiteral("channel")
          << QStringLiteral("set-cube");
    return names;
}

// Each branch works the same way: only() comes first, so a stray field is reported before a bad
// value, then the fields are read in separate statements, which fixes the order of the messages.
// Encoding happens only when nothing failed, because the encoders would otherwise get filler
// values such as index -1.
std::optional<QByteArrayList> ParseCubeCall(const QJsonObject &body, Refusal *refusal)
{
    CubeReader r{body, refusal};
    const QJsonValue commandValue = body.value(QStringLiteral("command"));
    // A command that is missing or not text becomes an empty string and ends at the list of names
    // below. Unlike the labels, command names are matched with their case.
    const QString command = commandValue.toString();
    const QStringList addressed{QStringLiteral("cube"), QStringLiteral("all")};
    QByteArrayList out;
    const auto done = [&]() -> std::optional<QByteArrayList> {
        if (r.failed)
            return std::nullopt;
        return out;
    };
    if (command == QLatin1String("set-cube")) {
        // This command takes rows and columns instead of an address, so "cube" and "all" are
        // refused here.
        r.only({QStringLiteral("rows"), QStringLiteral("columns")});
        // The window's spin buttons keep both within 0 to 9.
        const int rows = r.number(QStringLiteral("rows"), 9);
        const int columns = r.number(QStringLiteral("columns"), 9);
        if (!r.failed)
            out = Cube::AssignAddresses(rows, columns);
        return done();
    }
    using Simple = QByteArray (*)(const QString &);
    for (const auto &[name, encode] :
         {std::pair<const char *, Simple>{"power-on", &Cube::PowerOn},
          std::pair<const char *, Simple>{"power-off", &Cube::PowerOff},
          std::pair<const char *, Simple>{"osd-off", &Cube::OsdOff}}) {
        if (command == QLatin1String(name)) {
            r.only(addressed);
            const QString address = r.address();
            if (!r.failed)
                out << encode(address);
            return done();
        }
    }
    for (const ChoiceCommand &c : ChoiceCommands) {
        if (command == QLatin1String(c.name)) {
            r.only(addressed + QStringList{QStringLiteral("value")});
            const QString address = r.address();
            const int index = r.item(QStringLiteral("value"), c.table());
            if (!r.failed)
                out << c.encode(address, index);
            return done();
        }
    }
    for (const AdjustCommand &c : AdjustCommands) {
        if (command == QLatin1String(c.name)) {
            r.only(addressed
                   + QStringList{QStringLiteral("parameter"), QStringLiteral("direction"),
                                 QStringLiteral("step")});
            const QString address = r.address();
            const int parameter = r.item(QStringLiteral("parameter"), c.table());
            const Cube::Adjustment adjustment = r.adjustment();
            const int step = r.step();
            if (!r.failed)
                out << c.encode(address, parameter, adjustment, step);
            return done();
        }
    }
    if (command == QLatin1String("rgb")) {
        r.only(addressed
               + QStringList{QStringLiteral("parameter"), QStringLiteral("direction"),
                             QStringLiteral("step"), QStringLiteral("colours")});
        const QString address = r.address();
        const int parameter = r.item(QStringLiteral("parameter"), Cube::RgbParameters());
        const Cube::Adjustment adjustment = r.adjustment();
        const int step = r.step();
        const Cube::Colours colours = r.colours();
        // RgbAdjust() returns a whole list, so it is assigned, where the single commands above
        // append one byte array.
        if (!r.failed)
            out = Cube::RgbAdjust(address, colours, parameter, adjustment, step);
        return done();
    }
    if (command == QLatin1String("convergence")) {
        r.only(addressed
               + QStringList{QStringLiteral("point"), QStringLiteral("direction"),
                             QStringLiteral("colours")});
        const QString address = r.address();
        const int point = r.item(QStringLiteral("point"), Cube::ConvergencePoints());
        // Convergence moves a point in four directions, hence direction() and not adjustment(). It
        // has no step, and only() above refuses one.
        const Cube::Direction direction = r.direction();
        const Cube::Colours colours = r.colours();
        if (!r.failed)
            out = Cube::ConvergenceMove(address, colours, point, direction);
        return done();
    }
    if (command == QLatin1String("channel")) {
        r.only(addressed + QStringList{QStringLiteral("colour"), QStringLiteral("value")});
        const QString address = r.address();
        // One colour as plain text, not the list that "colours" takes, and with no default when it
        // is missing.
        const std::optional<Cube::Colour> colour
            = CubeReader::colour(body.value(QStringLiteral("colour")));
        // Recording the failure here is what allows *colour to be read below without another test.
        if (!colour)
            r.fail(QStringLiteral("\"colour\" is \"red\", \"green\" or \"blue\"."));
        const int on = r.item(QStringLiteral("value"), Cube::LightCorrections()); // "On", "Off"
        // Item 0 is "On". The -1 of a failed lookup would count as off, but the test for failed
        // keeps it from getting that far.
        if (!r.failed)
            out << Cube::Channel(address, *colour, on == 0 ? Cube::Switch::On : Cube::Switch::Off);
        return done();
    }
    // No branch matched, so the reader has recorded nothing and the refusal is written directly.
    Fail(refusal, 400,
         QStringLiteral("\"command\" is one of %1.")
             .arg(CubeCommandNames().join(QStringLiteral(", ")))
             .toUtf8());
    return std::nullopt;
}

} // namespace Remote
