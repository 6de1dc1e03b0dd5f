#pragma once
#include <QSqlError>
#include <QString>

#include "platform/core/Outcomes.h"

// An error raised by the database: the server's own text travels with it, so the exception handler can
// recognise the case ("violation of PRIMARY or UNIQUE KEY", "deadlock", "Unable to complete network
// request", ...).
class DatabaseError : public AppError {
 public:
  DatabaseError(const QString& serverText, const QString& context = {})
      : AppError(serverText), serverText_(serverText), context_(context) {}
  const QString& serverText() const { return serverText_; }
  const QString& context() const { return context_; }  // the statement or step, for the developer

  // Builds the error from Qt's report, keeping the server's text when there is one. A statement the engine
  // broke off because the work was stopped (os/StopRequest.h) throws os::Interrupted instead.
  static DatabaseError from(const QSqlError& error, const QString& context = {});

 protected:
  // An error whose message for users is not the server's text (the server's text stays in serverText()).
  DatabaseError(const QString& message, const QString& serverText, const QString& context)
      : AppError(message), serverText_(serverText), context_(context) {}

 private:
  QString serverText_;
  QString context_;
};
