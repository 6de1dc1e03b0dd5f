#pragma once

// Registers the windows of this module under their class names, so that whoever asks for a window by
// name (the generator's checks, the main window's menus) gets it modally (the lookups register in
// data/widgets/RegistroPesquisas.h, the parameter choices in generator/widgets/RegistroParametros.h):
//   "TFRelacionaSIOPE"             params {"modo": "366"} lists only sub-functions 366 to 368;
//                                  confirmed when the user saved
//   "TFRelacionar"                 params "lblTitulo", "pagina" (TabSheetReceita, TabSheetDeduz,
//                                  TabSheetDespesa), "botoes" (automatic relating, export, import)
//   "TFLista"                      params "Arquivo", "pNome", "edCodigo", "lblStatus"; values CODIGO, CHAVE
//   "TfrmHelp"                     the field list's help picture
// A window closed without choosing returns confirmed = false. Needs the database context (Tdm).
void registraJanelasRelacionamento();
