#pragma once
#include <QString>
#include <memory>

#include "app/RegrasPrincipal.h"

class CorDoFoco;
class TDMImg;
class Tdm;
class TfrmPrincipalSIOPE2018;

// The program's start-up, in the suite's order: the application title, the database context, the
// picture container, then the main window with the user handed over by the suite.
class Programa {
 public:
  // Starts the program; nullptr when the database context ended it (its message was already shown).
  // Other errors propagate.
  static std::unique_ptr<Programa> inicia(const principal::Argumentos& argumentos);
  ~Programa();
  Programa(const Programa&) = delete;
  Programa& operator=(const Programa&) = delete;

  Tdm& dm() { return *dm_; }
  TfrmPrincipalSIOPE2018& principal() { return *principal_; }

  // The windows of the other modules, which the menus and the generator open by name.
  static void registraJanelas();

 private:
  Programa();
  std::unique_ptr<Tdm> dm_;
  std::unique_ptr<TDMImg> img_;
  std::unique_ptr<CorDoFoco> corDoFoco_;
  std::unique_ptr<TfrmPrincipalSIOPE2018> principal_;
};
