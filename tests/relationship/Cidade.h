#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

#include "Municipio.h"
#include "data/Tdm.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowRegistry.h"

// The fixture municipality with what the relationship windows read besides: resource groups, link
// groups and codes, the worksheet fields of groups 1 and 2, entity groups, STN sources and a few
// records of their own (an unrelated 366 record, an unmarked 365 record).
class Cidade : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the program's database context (after the fixture rows are in).
  Tdm& contexto();
  void sql(const QString& texto) { municipio->sql(municipio->atual, texto); }
  QVariant valor(const QString& consulta);  // first column of the first row, read on a fixture connection

  TestInstallation inst;
  std::unique_ptr<Municipio> municipio;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta{&tela};
  std::unique_ptr<Tdm> dm;
};

// A port that opens the registered windows, as the program's own does.
class TelaComJanelas : public ui::ScriptedUserInterface {
 public:
  ui::WindowResult openWindow(const ui::WindowRequest& pedido) override {
    windows << pedido;
    return ui::openRegisteredWindow(pedido);
  }
};

// Runs `acao` on the next modal window that appears (the test's hand while exec() waits).
void quandoAbrirModal(std::function<void(QWidget*)> acao);
