/*
 * Reads and operates the accessible objects that programs publish over AT-SPI, using blocking
 * D-Bus calls. The constructor asks the session bus for the address of the separate accessibility
 * bus and connects to it; the later calls all go over that connection. A node is a service name
 * with an object path, and walk() turns a starting node into a flat list of elements with depth,
 * role and name, which find() searches and listing() prints. Failed calls show only as an empty
 * result, false or a placeholder text.
 */
#include "support/atspitree.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace {

const QString Accessible = QStringLiteral("org.a11y.atspi.Accessible");

// Returns an empty address when the session bus or its accessibility service gives no valid reply.
QString AccessibilityBusAddress(const QString &sessionAddress)
{
    const QString name = QStringLiteral("atspitree-session");
    QString address;
    {
        // The block ends the life of this connection object before disconnectFromBus(), as Qt
        // closes a connection only when no object refers to it any more.
        QDBusConnection session = QDBusConnection::connectToBus(sessionAddress, name);
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusReply<QString> reply = session.call(call, QDBus::Block, 20000);
        if (reply.isValid())
            address = reply.value();
    }
    QDBusConnection::disconnectFromBus(name);
    return address;
}

} // namespace

// The name is fixed, and Qt hands out an existing connection again for a name in use, so keep one
// tree at a time in a process. `m_name` has to be declared before `m_bus`, whose initialiser reads
// it.
AtSpiTree::AtSpiTree(const QString &sessionAddress)
    : m_name(QStringLiteral("atspitree-a11y")),
      m_bus(QDBusConnection::connectToBus(AccessibilityBusAddress(sessionAddress), m_name))
{}

// Frees the name, so that a tree made later opens a new connection.
AtSpiTree::~AtSpiTree()
{
    QDBusConnection::disconnectFromBus(m_name);
}

// Ask this after construction, which has no other way to report a failed connect.
bool AtSpiTree::connected() const
{
    return m_bus.isConnected();
}

// The registry's root object, which has the running applications as its children.
AtSpiTree::Node AtSpiTree::root()
{
    return {QStringLiteral("org.a11y.atspi.Registry"),
            QStringLiteral("/org/a11y/atspi/accessible/root")};
}

// An object that fails to answer looks the same as one without children.
std::vector<AtSpiTree::Node> AtSpiTree::children(const Node &node) const
{
    std::vector<Node> nodes;
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, Accessible,
                                                       QStringLiteral("GetChildren"));
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return nodes;
    // The reply is an array of (service, path) structures, taken apart by hand. The argument must
    // be const: that selects the overloads of beginStructure() and endArray() that read rather
    // than write.
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Node child;
        QDBusObjectPath path;
        list.beginStructure();
        list >> child.service >> path;
        list.endStructure();
        child.path = path.path();
        nodes.push_back(child);
    }
    list.endArray();
    return nodes;
}

QString AtSpiTree::roleName(const Node &node) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, Accessible,
                                                       QStringLiteral("GetRoleName"));
    const QDBusReply<QString> reply = m_bus.call(call, QDBus::Block, 10000);
    // The placeholder keeps an object that did not answer visible in a listing.
    return reply.isValid() ? reply.value() : QStringLiteral("(no reply)");
}

static QString Property(const QDBusConnection &bus, const AtSpiTree::Node &node,
                        const QString &interface, const QString &property)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    call << interface << property;
    // Properties.Get wraps the value in a variant, which is unwrapped before it becomes a string.
    // An error and an empty property both give an empty string.
    const QDBusReply<QDBusVariant> reply = bus.call(call, QDBus::Block, 10000);
    return reply.isValid() ? reply.value().variant().toString() : QString();
}

QString AtSpiTree::name(const Node &node) const
{
    return Property(m_bus, node, Accessible, QStringLiteral("Name"));
}

QString AtSpiTree::description(const Node &node) const
{
    return Property(m_bus, node, Accessible, QStringLiteral("Description"));
}

QString AtSpiTree::text(const Node &node) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        node.service, node.path, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"));
    // From offset 0 to -1, which stands for the end: the whole text.
    call << 0 << -1;
    const QDBusReply<QString> reply = m_bus.call(call, QDBus::Block, 10000);
    return reply.isValid() ? reply.value() : QString();
}

// DoAction takes a position, not a name, so the name is first looked up in the object's list of
// actions.
bool AtSpiTree::doAction(const Node &node, const QString &action) const
{
    const QString actions = QStringLiteral("org.a11y.atspi.Action");
    QDBusMessage list = QDBusMessage::createMethodCall(node.service, node.path, actions,
                                                       QStringLiteral("GetActions"));
    const QDBusMessage reply = m_bus.call(list, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // An array of (name, description, key binding).
    const auto array = reply.arguments().constFirst().value<QDBusArgument>();
    int index = -1;
    array.beginArray();
    for (int i = 0; !array.atEnd(); ++i) {
        QString actionName, description, keys;
        array.beginStructure();
        array >> actionName >> description >> keys;
        array.endStructure();
        // The first match wins, whatever its case: "press" finds "Press". The loop still reads the
        // remaining entries, so that the array is at its end when it is closed.
        if (index < 0 && actionName.compare(action, Qt::CaseInsensitive) == 0)
            index = i;
    }
    array.endArray();
    if (index < 0)
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, actions,
                                                       QStringLiteral("DoAction"));
    call << index;
    const QDBusReply<bool> done = m_bus.call(call, QDBus::Block, 10000);
    return done.isValid() && done.value();
}

std::vector<AtSpiTree::Element> AtSpiTree::walk(const Node &from) const
{
    return walk(from, [](const Element &) { return false; });
}

// Depth first, parents before children. The element at which `stop` returns true is the last one
// in the list, which find() relies on.
std::vector<AtSpiTree::Element>
AtSpiTree::walk(const Node &from, const std::function<bool(const Element &)> &stop) const
{
    std::vector<Element> elements;
    // Iterative, and bounded: a tree that loops must not hang the test.
    std::vector<Element> stack{{from, 0, {}, {}}};
    while (!stack.empty()) {
        // The marker comes on top of the limit, so a list that was cut has MaxElements + 1
        // entries.
        if (elements.size() >= std::size_t(MaxElements)) {
            elements.push_back({{}, 0, CutShort, {}});
            break;
        }
        Element e = stack.back();
        stack.pop_back();
        // Role and name cost a call each, so they are fetched only when an element's turn comes,
        // not while it waits on the stack.
        e.role = roleName(e.node);
        e.name = name(e.node);
        elements.push_back(e);
        if (stop(e))
            break;
        // A table's cells are its data, not the shape of the window.
        if (e.depth >= 40 || e.role == u"table")
            continue;
        const std::vector<Node> below = children(e.node);
        // Pushed in reverse because the stack gives back the last one first: with children A and
        // B, A and all below it come before B.
        for (auto it = below.rbegin(); it != below.rend(); ++it)
            stack.push_back({*it, e.depth + 1, {}, {}});
    }
    return elements;
}

AtSpiTree::Node AtSpiTree::find(const Node &from, const QString &role, const QString &name) const
{
    const auto found = [&](const Element &e) { return e.role == role && e.name == name; };
    const std::vector<Element> seen = walk(from, found);
    // The walk may also have ended without a match, so the last element is tested again. An empty
    // node means not found.
    return !seen.empty() && found(seen.back()) ? seen.back().node : Node{};
}

// Only registers interest in the event with the registry; true means that it replied without an
// error.
bool AtSpiTree::listenTo(const QString &event) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
    call << event;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

QStringList AtSpiTree::listing(const std::vector<Element> &elements)
{
    QStringList lines;
    for (const Element &e : elements)
        lines << QString(e.depth * 2, QLatin1Char(' ')) + e.role + QStringLiteral(": ") + e.name;
    return lines;
}
