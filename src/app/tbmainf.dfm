object frmMain: TfrmMain
  Left = 192
  Top = 107
  Width = 120
  Height = 60
  Caption = 'frmMain'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnClose = FormClose
  OnCreate = FormCreate
end
