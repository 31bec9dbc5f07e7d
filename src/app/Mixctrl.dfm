object MixControlWnd: TMixControlWnd
  Left = 420
  Top = 260
  Width = 151
  Height = 124
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'Orvano'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  OnActivate = FormActiveChanged
  OnClose = FormClose
  OnCreate = FormCreate
  OnDeactivate = FormActiveChanged
  OnShow = FormShow
  object pnChecks: TPanel
    Left = 0
    Top = 0
    Width = 143
    Height = 70
    Align = alClient
    BevelInner = bvRaised
    BevelOuter = bvLowered
    TabOrder = 0
    object chkAnalogInputs: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 4
      Width = 100
      Height = 17
      Caption = ' Analog &Inputs'
      TabOrder = 0
      OnClick = chkAnalogInputsClick
      CaptionEnglish = ' Analog &Inputs'
      CaptionGerman = ' Analog &Inputs'
    end
    object chkAnalogOutputs: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 23
      Width = 100
      Height = 17
      Caption = ' Analog &Outputs'
      TabOrder = 1
      OnClick = chkAnalogOutputsClick
      CaptionEnglish = ' Analog &Outputs'
      CaptionGerman = ' Analog &Outputs'
    end
    object chkSettings: TExtCheckBox
      Left = 8
      Top = 48
      Width = 97
      Height = 14
      Caption = ' &Einstellungen'
      TabOrder = 2
      OnClick = chkSettingsClick
      CaptionEnglish = ' &Settings'
      CaptionGerman = ' &Einstellungen'
    end
  end
  object pnOnTop: TPanel
    Left = 0
    Top = 70
    Width = 143
    Height = 27
    Align = alBottom
    BevelInner = bvRaised
    BevelOuter = bvLowered
    TabOrder = 1
    object chkStayOnTop: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 6
      Width = 129
      Height = 17
      Caption = ' Immer im &Vordergrund'
      TabOrder = 0
      OnClick = chkStayOnTopClick
      CaptionEnglish = ' Always On &Top'
      CaptionGerman = ' Immer im &Vordergrund'
    end
  end
end
