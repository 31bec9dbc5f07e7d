object dlgCfg: TdlgCfg
  Left = 245
  Top = 108
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Orvano Settings'
  ClientHeight = 512
  ClientWidth = 449
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  OnClose = FormClose
  OnShow = FormShow
  object pgMain: TPageControl
    Tag = -1
    Left = 8
    Top = 8
    Width = 433
    Height = 464
    ActivePage = tabAudio
    TabOrder = 0
    object tabAudio: TTabSheet
      Caption = 'Audio'
      object grpSync: TExtGroupBox
        Left = 6
        Top = 4
        Width = 413
        Height = 100
        Caption = ' Synchronisation '
        TabOrder = 0
        CaptionEnglish = ' Synchronization '
        CaptionGerman = ' Synchronisation '
        object lbMode: TExtLabel
          Left = 12
          Top = 21
          Width = 30
          Height = 13
          Caption = 'Modus:'
          CaptionEnglish = 'Mode:'
          CaptionGerman = 'Modus:'
        end
        object lbStartStop: TExtLabel
          Left = 12
          Top = 44
          Width = 140
          Height = 13
          Caption = 'Start / Stop Synchronisation:'
          CaptionEnglish = 'Start / Stop Synchronization:'
          CaptionGerman = 'Start / Stop Synchronisation:'
        end
        object btnMaster: TExtRadioButton
          Left = 64
          Top = 19
          Width = 90
          Height = 17
          Caption = '&Master'
          TabOrder = 0
          OnClick = btnMasterClick
          CaptionEnglish = '&Master'
          CaptionGerman = '&Master'
        end
        object btnSlave: TExtRadioButton
          Left = 160
          Top = 19
          Width = 90
          Height = 17
          Caption = 'Sla&ve'
          TabOrder = 1
          OnClick = btnSlaveClick
          CaptionEnglish = 'Sla&ve'
          CaptionGerman = 'Sla&ve'
        end
        object btnAutonom: TExtRadioButton
          Left = 256
          Top = 19
          Width = 120
          Height = 17
          Caption = 'Auto&nom'
          TabOrder = 2
          OnClick = btnAutonomClick
          CaptionEnglish = '&Autonomous'
          CaptionGerman = 'Auto&nom'
        end
        object chkSyncPlay: TExtCheckBox
          Left = 24
          Top = 60
          Width = 180
          Height = 17
          Caption = 'der &Wiedergabeger'#228'te'
          TabOrder = 3
          OnClick = chkSyncPlayClick
          CaptionEnglish = 'of &Playback Devices'
          CaptionGerman = 'der &Wiedergabeger'#228'te'
        end
        object chkSyncRec: TExtCheckBox
          Left = 216
          Top = 60
          Width = 180
          Height = 17
          Caption = 'der &Aufnahmeger'#228'te'
          TabOrder = 4
          OnClick = chkSyncRecClick
          CaptionEnglish = 'of &Record Devices'
          CaptionGerman = 'der &Aufnahmeger'#228'te'
        end
        object chkSyncGroup: TExtCheckBox
          Left = 24
          Top = 78
          Width = 260
          Height = 17
          Caption = 'der Aufnahme- &und Wiedergabeger'#228'te'
          TabOrder = 5
          OnClick = chkSyncGroupClick
          CaptionEnglish = 'of Record a&nd Play Devices'
          CaptionGerman = 'der Aufnahme- &und Wiedergabeger'#228'te'
        end
      end
      object grpDsnd: TExtGroupBox
        Left = 6
        Top = 108
        Width = 413
        Height = 190
        Caption = ' Direct Sound '
        TabOrder = 1
        CaptionEnglish = ' Direct Sound '
        CaptionGerman = ' Direct Sound '
        object lbMs: TLabel
          Left = 178
          Top = 40
          Width = 24
          Height = 13
          Alignment = taRightJustify
          AutoSize = False
          Caption = '60'
        end
        object lbMsLabel: TLabel
          Left = 205
          Top = 40
          Width = 13
          Height = 13
          Caption = 'ms'
        end
        object lb1ms: TLabel
          Left = 4
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '1'
        end
        object lb10ms: TLabel
          Left = 39
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '10'
        end
        object lb20ms: TLabel
          Left = 77
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '20'
        end
        object lb30ms: TLabel
          Left = 116
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '30'
        end
        object lb40ms: TLabel
          Left = 154
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '40'
        end
        object lb50ms: TLabel
          Left = 193
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '50'
        end
        object lb60ms: TLabel
          Left = 231
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '60'
        end
        object lb70ms: TLabel
          Left = 270
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '70'
        end
        object lb80ms: TLabel
          Left = 308
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '80'
        end
        object lb90ms: TLabel
          Left = 347
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '90'
        end
        object lb100ms: TLabel
          Left = 385
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '100'
        end
        object btnAutoLatency: TExtRadioButton
          Left = 12
          Top = 18
          Width = 260
          Height = 17
          Caption = ' Automatische &Latenz Erkennung'
          TabOrder = 0
          OnClick = btnAutoLatencyClick
          CaptionEnglish = ' Automatic &Latency Adjustment'
          CaptionGerman = ' Automatische &Latenz Erkennung'
        end
        object btnManLatency: TExtRadioButton
          Left = 12
          Top = 38
          Width = 164
          Height = 17
          Caption = ' Latenz manuell &einstellen:'
          TabOrder = 1
          OnClick = btnManLatencyClick
          CaptionEnglish = ' Adj&ust Latency Manually:'
          CaptionGerman = ' Latenz manuell &einstellen:'
        end
        object barLatency: TTrackBar
          Left = 8
          Top = 58
          Width = 397
          Height = 30
          Min = 1
          Max = 100
          PageSize = 10
          Frequency = 1
          Position = 60
          TabOrder = 2
          TickMarks = tmBottomRight
          TickStyle = tsAuto
          OnChange = barLatencyChange
        end
        object chkWriteIsPlayCursor: TExtCheckBox
          Left = 12
          Top = 108
          Width = 260
          Height = 17
          Caption = ' &Optimiertes Cursor Handling'
          TabOrder = 3
          OnClick = chkWriteIsPlayCursorClick
          CaptionEnglish = ' &Optimized Cursor Handling'
          CaptionGerman = ' &Optimiertes Cursor Handling'
        end
        object chkRestricted: TExtCheckBox
          Left = 12
          Top = 132
          Width = 186
          Height = 17
          Caption = ' Wiedergabe Format begrenzen auf:'
          TabOrder = 4
          OnClick = chkRestrictedClick
          CaptionEnglish = ' Restrict Playback Format to:'
          CaptionGerman = ' Wiedergabe Format begrenzen auf:'
        end
        object boxRestrictedRes: TComboBox
          Left = 200
          Top = 130
          Width = 64
          Height = 21
          Style = csDropDownList
          ItemHeight = 13
          Items.Strings = (
            '8 bit'
            '16 bit')
          TabOrder = 5
          OnChange = boxRestrictedResChange
        end
        object boxRestrictedRate: TComboBox
          Left = 270
          Top = 130
          Width = 80
          Height = 21
          Style = csDropDownList
          ItemHeight = 13
          Items.Strings = (
            '22050 Hz'
            '44100 Hz'
            '48000 Hz')
          TabOrder = 6
          OnChange = boxRestrictedRateChange
        end
        object lbstereo: TLabel
          Left = 358
          Top = 134
          Width = 32
          Height = 13
          Caption = 'Stereo'
        end
        object chkRestrictedDev: TExtCheckBox
          Left = 12
          Top = 160
          Width = 228
          Height = 17
          Caption = ' Verf'#252'gbare Wiedergabeger'#228'te begrenzen auf:'
          TabOrder = 7
          OnClick = chkRestrictedDevClick
          CaptionEnglish = ' Available Playback Devices limited to:'
          CaptionGerman = ' Verf'#252'gbare Wiedergabeger'#228'te begrenzen auf:'
        end
        object boxDevices: TComboBox
          Left = 244
          Top = 158
          Width = 150
          Height = 21
          Style = csDropDownList
          ItemHeight = 13
          Items.Strings = (
            'No Device Available'
            'Orvix-M Playback 1-2'
            'Orvix-M Playback 3-4'
            'Orvix-M Playback 5-6'
            'Orvix-M Playback 7-8')
          TabOrder = 8
          OnChange = boxDevicesChange
        end
      end
      object grpGsif: TGroupBox
        Left = 6
        Top = 302
        Width = 413
        Height = 80
        Caption = ' GigaSampler '
        TabOrder = 2
        object lbGranularity: TExtLabel
          Left = 12
          Top = 18
          Width = 60
          Height = 13
          Caption = 'Granularit'#228't:'
          CaptionEnglish = 'Granularity:'
          CaptionGerman = 'Granularit'#228't:'
        end
        object lbFine: TExtLabel
          Left = 12
          Top = 46
          Width = 20
          Height = 13
          Caption = 'Fein'
          CaptionEnglish = 'Fine'
          CaptionGerman = 'Fein'
        end
        object lbCoarse: TExtLabel
          Left = 156
          Top = 46
          Width = 30
          Height = 13
          Caption = 'Grob'
          CaptionEnglish = 'Coarse'
          CaptionGerman = 'Grob'
        end
        object lbGsifLatency: TExtLabel
          Left = 212
          Top = 18
          Width = 40
          Height = 13
          Caption = 'Latenz:'
          CaptionEnglish = 'Latency:'
          CaptionGerman = 'Latenz:'
        end
        object lbLow: TExtLabel
          Left = 212
          Top = 46
          Width = 40
          Height = 13
          Caption = 'Niedrig'
          CaptionEnglish = 'Low'
          CaptionGerman = 'Niedrig'
        end
        object lbHigh: TExtLabel
          Left = 374
          Top = 46
          Width = 30
          Height = 13
          Caption = 'Hoch'
          CaptionEnglish = 'High'
          CaptionGerman = 'Hoch'
        end
        object tckKerning: TTrackBar
          Left = 40
          Top = 36
          Width = 112
          Height = 30
          Max = 3
          PageSize = 1
          Frequency = 1
          Position = 3
          TabOrder = 0
          TickMarks = tmBottomRight
          TickStyle = tsAuto
          OnChange = tckKerningChange
        end
        object tckPreload: TTrackBar
          Left = 246
          Top = 36
          Width = 124
          Height = 30
          Min = 2
          Max = 50
          PageSize = 1
          Frequency = 2
          Position = 8
          TabOrder = 1
          TickMarks = tmBottomRight
          TickStyle = tsAuto
          OnChange = tckPreloadChange
        end
      end
      object grpCommon: TExtGroupBox
        Left = 6
        Top = 386
        Width = 413
        Height = 44
        Caption = ' Allgemein '
        TabOrder = 3
        CaptionEnglish = ' Common '
        CaptionGerman = ' Allgemein '
        object chkNoMsgRate: TExtCheckBox
          Left = 12
          Top = 18
          Width = 395
          Height = 17
          Caption = ' &Fehlermeldungen zu Clock- und Sampleratenkonflikten deaktivieren'
          TabOrder = 0
          OnClick = chkNoMsgRateClick
          CaptionEnglish = ' Deactivate &Error Messages caused by Clock or Samplerate Conflicts '
          CaptionGerman = ' &Fehlermeldungen zu Clock- und Sampleratenkonflikten deaktivieren'
        end
      end
    end
    object tabMidi: TTabSheet
      Caption = 'Midi'
      object grpMidiFilter: TExtGroupBox
        Left = 6
        Top = 4
        Width = 413
        Height = 426
        Caption = ' Filter '
        TabOrder = 0
        CaptionEnglish = ' Filter '
        CaptionGerman = ' Filter '
        object lbDevice: TExtLabel
          Left = 12
          Top = 22
          Width = 40
          Height = 13
          Caption = 'Ger'#228'&t:'
          FocusControl = lstDevice
          CaptionEnglish = '&Device:'
          CaptionGerman = 'Ger'#228'&t:'
        end
        object lstDevice: TComboBox
          Tag = -1
          Left = 64
          Top = 18
          Width = 160
          Height = 21
          Style = csDropDownList
          ItemHeight = 13
          Items.Strings = (
            'Orvix-M Midi Out 1'
            'Orvix-M Midi Out 2'
            'Orvix-M Midi In 1'
            'Orvix-M Midi In 2')
          TabOrder = 0
        end
        object grpCommands: TExtGroupBox
          Left = 8
          Top = 76
          Width = 397
          Height = 250
          Caption = ' Befehlsfilter '
          TabOrder = 1
          CaptionEnglish = ' Command Filters '
          CaptionGerman = ' Befehlsfilter '
          object pgFilterView: TPageControl
            Tag = -1
            Left = 8
            Top = 18
            Width = 381
            Height = 224
            ActivePage = tabCmdView
            TabOrder = 0
            object tabCmdView: TTabSheet
              Caption = 'View by Command'
              object pnCmdView: TPanel
                Left = 0
                Top = 0
                Width = 373
                Height = 196
                Align = alClient
                BevelOuter = bvNone
                TabOrder = 0
                object lstCommand: TComboBox
                  Tag = -1
                  Left = 8
                  Top = 8
                  Width = 180
                  Height = 21
                  Style = csDropDownList
                  ItemHeight = 13
                  Items.Strings = (
                    'Note on'
                    'Note off'
                    'Polyphonic Aftertouch'
                    'Channel Aftertouch'
                    'Control / Mode change'
                    'Program Change'
                    'Pitch Wheel Control')
                  TabOrder = 0
                end
              end
            end
            object tabChnView: TTabSheet
              Caption = 'View by Channel'
              object pnChnView: TPanel
                Left = 0
                Top = 0
                Width = 373
                Height = 196
                Align = alClient
                BevelOuter = bvNone
                TabOrder = 0
                object lstChannel: TComboBox
                  Tag = -1
                  Left = 8
                  Top = 8
                  Width = 120
                  Height = 21
                  Style = csDropDownList
                  ItemHeight = 13
                  Items.Strings = (
                    'Kanal 1'
                    'Kanal 2'
                    'Kanal 3'
                    'Kanal 4'
                    'Kanal 5'
                    'Kanal 6'
                    'Kanal 7'
                    'Kanal 8'
                    'Kanal 9'
                    'Kanal 10'
                    'Kanal 11'
                    'Kanal 12'
                    'Kanal 13'
                    'Kanal 14'
                    'Kanal 15'
                    'Kanal 16')
                  TabOrder = 0
                end
              end
            end
            object tabMatrixView: TTabSheet
              Caption = 'View by Matrix'
              object pnMatrixView: TPanel
                Left = 0
                Top = 0
                Width = 373
                Height = 196
                Align = alClient
                BevelOuter = bvNone
                TabOrder = 0
              end
            end
          end
        end
        object grpSysData: TExtGroupBox
          Left = 8
          Top = 332
          Width = 397
          Height = 86
          Caption = ' System Daten Filter '
          TabOrder = 2
          CaptionEnglish = ' System Data Filters '
          CaptionGerman = ' System Daten Filter '
          object pnSysData: TPanel
            Left = 2
            Top = 15
            Width = 393
            Height = 69
            Align = alClient
            BevelOuter = bvNone
            TabOrder = 0
          end
        end
      end
    end
  end
  object btnNext: TExtButton
    Left = 8
    Top = 480
    Width = 41
    Height = 25
    Caption = '>>'
    TabOrder = 1
    OnClick = btnNextClick
    CaptionEnglish = '>>'
    CaptionGerman = '>>'
  end
  object btnAbout: TExtButton
    Left = 56
    Top = 480
    Width = 75
    Height = 25
    Caption = '&Info'
    TabOrder = 2
    OnClick = btnAboutClick
    CaptionEnglish = '&Info'
    CaptionGerman = '&Info'
  end
  object btnCancel: TExtButton
    Left = 200
    Top = 480
    Width = 75
    Height = 25
    Cancel = True
    Caption = '&Abbruch'
    TabOrder = 3
    OnClick = btnCancelClick
    CaptionEnglish = '&Cancel'
    CaptionGerman = '&Abbruch'
  end
  object btnApply: TExtButton
    Left = 283
    Top = 480
    Width = 75
    Height = 25
    Caption = #220'&bernehmen'
    Enabled = False
    TabOrder = 4
    OnClick = btnApplyClick
    CaptionEnglish = '&Apply'
    CaptionGerman = #220'&bernehmen'
  end
  object btnOk: TExtButton
    Left = 366
    Top = 480
    Width = 75
    Height = 25
    Caption = '&Ok'
    Default = True
    TabOrder = 5
    OnClick = btnOkClick
    CaptionEnglish = '&Ok'
    CaptionGerman = '&Ok'
  end
end
