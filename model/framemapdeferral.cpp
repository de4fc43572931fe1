/*
 * Nestable per-thread flag, raised and restored by scope.
 */
#include "model/framemapdeferral.h"

namespace {
thread_local bool t_deferred = false;
} // namespace

FrameMapDeferral::FrameMapDeferral() : m_previous(t_deferred) { t_deferred = true; }

// Restoring the saved value, not false, keeps an enclosing holder's deferral active.
FrameMapDeferral::~FrameMapDeferral() { t_deferred = m_previous; }

bool FrameMapDeferral::isActive() { return t_deferred; }
