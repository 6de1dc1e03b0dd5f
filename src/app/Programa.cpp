#include "app/Programa.h"

#include <QApplication>

#include "app/CorDoFoco.h"
#include "app/MostraComFundo.h"
#include "app/TDMImg.h"
#include "app/TfrmGerarBimestral.h"
#include "app/TfrmPrincipalSIOPE2018.h"
#include "app/Traducoes.h"
#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "errors/ExceptionHandler.h"
#include "generator/checkreports/RelatoriosNaTela.h"
#include "generator/checkreports/widgets/TFrmErros.h"
#include "platform/core/Outcomes.h"
#include "platform/reportengine/widgets/WidgetDevices.h"
#include "reports/widgets/RegistroJanelasRelatorios.h"
#include "data/widgets/RegistroPesquisas.h"
#include "generator/widgets/RegistroParametros.h"
#include "relationship/widgets/RegistroJanelas.h"

Programa::Programa() = default;

Programa::~Programa() {
  principal_.reset();  // the windows go before the context they read
  corDoFoco_.reset();
  img_.reset();
  dm_.reset();
}

void Programa::registraJanelas() {
  // Reports go to the screen preview (and from there to the printer, PDF or a spreadsheet).
  report::installWidgetDevices();
  TfrmGerarBimestral::setFabricaRelatorios([] { return std::make_unique<RelatoriosNaTela>(); });
  registraJanelaErros();
  registraJanelasRelatorios(MostraComFundo);
  registraJanelasRelacionamento();
  registraPesquisas();
  registraParametros();
}

std::unique_ptr<Programa> Programa::inicia(const principal::Argumentos& argumentos) {
  // The application's name, not its display name: Qt would append a display name to every window title
  // (" — Gerador de Arquivos - SIOPE"), and the suite's titles are exactly its captions.
  QApplication::setApplicationName(principal::kTituloAplicacao);
  app::instalaTraducoes();
  if (!argumentos.pastaIni.isEmpty()) config::setProgramFolder(argumentos.pastaIni);
  registraJanelas();

  std::unique_ptr<Programa> programa(new Programa);
  try {
    programa->dm_ = std::make_unique<Tdm>();
    erros::instalaTratamentoDeExcecoes();
  } catch (const ProgramEnd&) {
    return nullptr;  // the missing database was already reported
  }
  programa->img_ = std::make_unique<TDMImg>();
  programa->corDoFoco_ = std::make_unique<CorDoFoco>();
  programa->corDoFoco_->instala();
  programa->principal_ = std::make_unique<TfrmPrincipalSIOPE2018>(*programa->dm_, argumentos.usuario);
  return programa;
}
