#pragma once
#include <QApplication>
#include <QTimer>
#include <functional>

#include "QtPrinters.h"

// Runs `acao` on the modal window that comes up next (a message box, a dialog), once it shows.
void quandoModal(std::function<void(QWidget*)> acao);

// Lets queued work (deleteLater, timers at 0) run.
void processa();

