#pragma once
#include <QString>
#include <stdexcept>

// Typed outcomes that travel up to whoever started the operation (a window, the command line, a test).

// A plain error with a Portuguese text, as the suite raises it; reaches the application exception handler.
class AppError : public std::runtime_error {
 public:
  explicit AppError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// A text that should have been a number (or a date) was not: "'abc' is not a valid integer value".
class ConversionError : public AppError {
 public:
  using AppError::AppError;
};

// The operation was cancelled silently: its message (if any) was already shown.
class OperationAborted : public std::exception {
 public:
  const char* what() const noexcept override { return "operation aborted"; }
};

// The program must end: its message was already shown. The GUI closes, the command line exits.
class ProgramEnd : public std::exception {
 public:
  explicit ProgramEnd(QString reason) : reason_(std::move(reason)) {}
  const char* what() const noexcept override { return "program end"; }
  const QString& reason() const { return reason_; }

 private:
  QString reason_;
};
