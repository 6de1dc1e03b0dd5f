#pragma once

// Registers the windows of this module under their class names, so that whoever asks for a window by
// name (the generator's checks, the main window's menus, the comparative reports) gets it modally:
//   "TFrmVinculo", "TfrmRecursos"  confirmed when the user saved
//   "TfrmEDInfantil"               confirmed when the marks were saved on leaving
//   "TFRelacionaSIOPE"             params {"modo": "366"} lists only sub-functions 366 to 368;
//                                  confirmed when the user saved
//   "TFRelacionar"                 params "lblTitulo", "pagina" (TabSheetReceita, TabSheetDeduz,
//                                  TabSheetDespesa), "botoes" (automatic relating, export, import)
//   "TFLista"                      params "Arquivo", "pNome", "edCodigo", "lblStatus"; values CODIGO, CHAVE
//   "TFrmPesquisaEmpresa"          values EMPRESA, NOME
//   "TFLocalizaEmpGrupo"           values GRUPO, DESCRICAO
//   "TFrmPesquisaVinculo"          values VINGRUPO, VINCODIGO, VINGRUPONOME, VINCODIGONOME
//   "Tfrmpesquisa"                 params "consulta" (the caller's query), "TABELA", "CAMPO";
//                                  values: every column of the chosen row
//   "TFrmFonteSTN"                 values FONTE_STN, NOME
//   "TfrmHelp"                     the field list's help picture
// A window closed without choosing returns confirmed = false. Needs the database context (Tdm).
void registraJanelasRelacionamento();
