/*
 * Records workspace changes as pairs of whole states and moves them between an undo and a redo
 * stack. The outermost begin() takes the state before a gesture and the matching end() compares it
 * with the state after. undo() and redo() both go through put(), which restores the model, sends
 * it to the line and emits the signals. The modified flag comes from comparing the model with
 * m_clean.
 */
#include "core/wall/workspacehistory.h"

#include "core/common/operateonly.h"
#include "core/wall/changedescription.h"
#include "core/wall/framesink.h"
#include "core/wall/wallmodel.h"

#include <algorithm>

WorkspaceHistory::WorkspaceHistory(WallModel &model, FrameSink &line, QObject *parent)
    : QObject(parent), m_model(model), m_line(line), m_clean(WorkspaceState::of(model))
{}

void WorkspaceHistory::setLimit(int steps)
{
    // At least one step is kept, whatever limit is asked for.
    m_limit = std::max(1, steps);
    while (int(m_undo.size()) > m_limit)
        m_undo.pop_front();
    while (int(m_redo.size()) > m_limit)
        m_redo.pop_front(); // the farthest from now
    emit stepsChanged();
}

void WorkspaceHistory::begin()
{
    if (m_depth++ == 0) {
        m_before = WorkspaceState::of(m_model);
        emit stepsChanged();
    }
}

void WorkspaceHistory::end()
{
    // An end() without a begin() is ignored, and an inner one just lowers the depth.
    if (m_depth == 0 || --m_depth > 0)
        return;
    WorkspaceState after = WorkspaceState::of(m_model);
    if (!after.sameFileAs(m_before)) {
        // The description needs both states, so it has to be made before they are moved into the
        // step.
        QString what
            = m_stepName.isEmpty() ? DescribeChange(m_before, after) : std::move(m_stepName);
        m_undo.push_back({std::move(m_before), std::move(after), std::move(what)});
        if (int(m_undo.size()) > m_limit)
            m_undo.pop_front();
        m_redo.clear();
    }
    m_before = {};
    m_stepName.clear();
    updateModified();
    emit stepsChanged();
}

void WorkspaceHistory::put(const WorkspaceState &state)
{
    state.restore(m_model);
    m_line.updateWall(m_model.devices());
    updateModified();
    emit stepsChanged();
    emit restored();
}

bool WorkspaceHistory::undo()
{
    if (Refuses(m_lock, QStringLiteral("Undo")) || !canUndo())
        return false;
    // The step changes stacks before put() runs, so that listeners to its signals see the new
    // counts.
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    put(m_redo.back().before);
    return true;
}

bool WorkspaceHistory::redo()
{
    if (Refuses(m_lock, QStringLiteral("Redo")) || !canRedo())
        return false;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    put(m_undo.back().after);
    return true;
}

QString WorkspaceHistory::undoText() const
{
    return m_undo.empty() ? QString() : m_undo.back().what;
}

QString WorkspaceHistory::redoText() const
{
    return m_redo.empty() ? QString() : m_redo.back().what;
}

void WorkspaceHistory::nameStep(const QString &what)
{
    // Outside a gesture the name is dropped; otherwise it would stick to the next step.
    if (inGesture() && m_stepName.isEmpty())
        m_stepName = what;
}

void WorkspaceHistory::markClean()
{
    m_clean = WorkspaceState::of(m_model);
    updateModified();
}

void WorkspaceHistory::reset()
{
    m_undo.clear();
    m_redo.clear();
    markClean();
    emit stepsChanged();
}

void WorkspaceHistory::updateModified()
{
    const bool modified = !WorkspaceState::of(m_model).sameFileAs(m_clean);
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}
