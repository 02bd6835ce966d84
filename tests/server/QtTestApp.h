// A QCoreApplication for the whole test program (SQL drivers, sockets, event loops).
#pragma once

#include <QCoreApplication>

#include <functional>

// Runs the event loop until done() is true or the deadline passes; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000);
