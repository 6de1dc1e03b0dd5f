#pragma once
#include "platform/core/Outcomes.h"

// Report templates: our own JSON format, described in TEMPLATE_FORMAT.md. The functions are members of
// Report (saveTemplate, loadTemplate, ...); this header gives the error they raise and the limits the
// reader enforces, since a template is outside input.
namespace report {

// A template that cannot be read: the message says what and where ("Modelo de relatório inválido:
// report.groups[2].header.components[0].left: número esperado").
class TemplateError : public AppError {
 public:
  using AppError::AppError;
};

constexpr const char* kTemplateFormat = "quax-report-template";
constexpr int kTemplateVersion = 1;
constexpr qint64 kTemplateMaxBytes = 32 * 1024 * 1024;
constexpr int kTemplateMaxComponents = 50000;
constexpr int kTemplateMaxGroups = 200;

}  // namespace report
